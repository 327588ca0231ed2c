#include "platform/web_view/web_auth_question.h"

#include "platform/ui/host_text.h"
#include "platform/ui/visible_text.h"
#include "platform/ui/window_dialog.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWebEngineWebAuthPinRequest>

namespace siteshell::platform {
namespace {

using State = QWebEngineWebAuthUxRequest::WebAuthUxState;
using Failure = QWebEngineWebAuthUxRequest::RequestFailureReason;
using PinReason = QWebEngineWebAuthUxRequest::PinEntryReason;
using PinError = QWebEngineWebAuthUxRequest::PinEntryError;

constexpr int kRetry = 2;

/// A sentence of ours that may name hosts: a host too long for the line is shortened from its
/// start, and the tooltip and the accessible name hold the sentence in full.
QLabel *sentence(const QString &text, const QString &name, const QStringList &hosts)
{
    auto *label = new QLabel;
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->ensurePolished();
    const QString shown = withHostsShortened(text, hosts, label->fontMetrics());
    label->setText(shown);
    label->setAccessibleName(text);
    label->setToolTip(shown == text ? QString() : text);
    return label;
}

/// What went wrong, in a sentence for the user.
QString failureText(Failure reason)
{
    switch (reason) {
    case Failure::Timeout: return QStringLiteral("The request timed out before a security key was used.");
    case Failure::KeyNotRegistered:
        return QStringLiteral("This security key is not registered with this site. Try another key.");
    case Failure::KeyAlreadyRegistered:
        return QStringLiteral("This security key is already registered with this site. Try another key.");
    case Failure::SoftPinBlock:
        return QStringLiteral("The wrong PIN was entered too many times. Remove your security key, insert it "
                              "again and try again.");
    case Failure::HardPinBlock:
        return QStringLiteral("The wrong PIN was entered too many times: your security key is locked. Reset it "
                              "before you use it again.");
    case Failure::AuthenticatorRemovedDuringPinEntry:
        return QStringLiteral("The security key was removed while its PIN was entered.");
    case Failure::AuthenticatorMissingResidentKeys:
        return QStringLiteral("This security key cannot store a passkey for this site. Try another key.");
    case Failure::AuthenticatorMissingUserVerification:
        return QStringLiteral("This security key cannot check that it is you (with a PIN, a fingerprint or a "
                              "face), which this site requires. Try another key.");
    case Failure::AuthenticatorMissingLargeBlob:
        return QStringLiteral("This security key cannot store the data this site asks for. Try another key.");
    case Failure::NoCommonAlgorithms:
        return QStringLiteral("This security key and this site have no way of signing in common. Try another key.");
    case Failure::StorageFull: return QStringLiteral("This security key has no room left for another passkey.");
    case Failure::UserConsentDenied: return QStringLiteral("The security key did not confirm that it is you.");
    case Failure::WinUserCancelled: return QStringLiteral("The request was cancelled.");
    }
    return QStringLiteral("The security key could not be used.");
}

/// Whether starting over can help: not once the key is locked for good, nor after the time the
/// site gave is over.
bool offersRetry(Failure reason)
{
    return reason != Failure::HardPinBlock && reason != Failure::Timeout && reason != Failure::WinUserCancelled;
}

/// What is wrong with the PIN the user gave, and how many tries are left.
QString pinProblemText(const QWebEngineWebAuthPinRequest &pin)
{
    QString text;
    switch (pin.error) {
    case PinError::NoError: break;
    case PinError::InternalUvLocked:
        text = QStringLiteral("Your security key could not recognise you. Enter its PIN instead.");
        break;
    case PinError::WrongPin: text = QStringLiteral("That PIN is not right."); break;
    case PinError::TooShort:
        text = QStringLiteral("The PIN must have at least %1 characters.").arg(pin.minPinLength);
        break;
    case PinError::InvalidCharacters: text = QStringLiteral("The PIN has characters that cannot be used."); break;
    case PinError::SameAsCurrentPin: text = QStringLiteral("The new PIN must differ from the current one."); break;
    }
    // The count of tries means something only when an existing PIN is asked for.
    if (pin.reason == PinReason::Challenge && pin.remainingAttempts >= 0 &&
        (pin.error != PinError::NoError || pin.remainingAttempts <= 3)) {
        const QString left = pin.remainingAttempts == 1
                                 ? QStringLiteral("One try is left before the key locks.")
                                 : QStringLiteral("%1 tries are left before the key locks.").arg(pin.remainingAttempts);
        text = text.isEmpty() ? left : text + u' ' + left;
    }
    return text;
}

} // namespace

void WebAuthQuestion::askForRequestsOf(QWebEnginePage *page)
{
    QObject::connect(page, &QWebEnginePage::webAuthUxRequested, page, [page](QWebEngineWebAuthUxRequest *request) {
        const QWebEngineView *view = QWebEngineView::forPage(page);
        ask(view ? view->window() : nullptr, page->url(), request);
    });
}

void WebAuthQuestion::ask(QWidget *window, const QUrl &origin, QWebEngineWebAuthUxRequest *request)
{
    if (!request) {
        return;
    }
    if (!window || !window->isVisible()) {
        request->cancel(); // nobody to ask
        return;
    }
    new WebAuthQuestion(window, origin, request);
}

WebAuthQuestion::WebAuthQuestion(QWidget *window, const QUrl &origin, QWebEngineWebAuthUxRequest *request)
    : QObject(window), _window(window), _request(request), _host(withInvisiblesShown(hostText(origin)))
{
    QUrl relyingParty;
    relyingParty.setScheme(QStringLiteral("https"));
    relyingParty.setHost(request->relyingPartyId());
    const QString relyingPartyHost = withInvisiblesShown(hostText(relyingParty));
    if (!relyingPartyHost.isEmpty() &&
        relyingPartyHost != withInvisiblesShown(hostText(origin.adjusted(QUrl::RemovePort))) &&
        relyingPartyHost != _host) {
        _relyingParty = relyingPartyHost;
    }
    connect(request, &QWebEngineWebAuthUxRequest::stateChanged, this, &WebAuthQuestion::showState);
    // The engine deletes the request when the page or its request goes.
    connect(request, &QObject::destroyed, this, &WebAuthQuestion::finish);
    window->installEventFilter(this);
    showState(request->state());
}

WebAuthQuestion::~WebAuthQuestion()
{
    // Gone with the window while the request goes on: the page is not left waiting.
    if (!_finished && _request) {
        disconnect(_request, nullptr, this, nullptr);
        _request->cancel();
    }
    dropStep();
}

bool WebAuthQuestion::eventFilter(QObject *watched, QEvent *event)
{
    // The window goes: the request ends with it, whichever step is shown, if any.
    if (watched == _window && event->type() == QEvent::Close) {
        cancelRequest();
    }
    return QObject::eventFilter(watched, event);
}

void WebAuthQuestion::showState(State state)
{
    if (_finished) {
        return;
    }
    // A step may come while the window is being hidden or was hidden meanwhile: nobody sees it.
    if (!_window || !_window->isVisible()) {
        cancelRequest();
        return;
    }
    switch (state) {
    case State::NotStarted: break;
    case State::SelectAccount: showAccountChooser(); break;
    case State::CollectPin: showPinEntry(); break;
    case State::FinishTokenCollection: showTouchKey(); break;
    case State::RequestFailed: showFailure(); break;
    case State::Cancelled:
    case State::Completed: finish(); break;
    }
}

void WebAuthQuestion::showAccountChooser()
{
    auto *dialog = new WindowDialog(_window, QStringLiteral("Choose an account"));
    dialog->setObjectName(QStringLiteral("webAuthAccounts"));
    const QString forWhom = _relyingParty.isEmpty() ? QString() : u" for " + _relyingParty;
    const QString text =
        _host + u" asks you to sign in with a passkey" + forWhom + u". Which account do you want to use?";
    dialog->content()->addWidget(sentence(text, QStringLiteral("webAuthMessage"), {_host, _relyingParty}));
    auto *list = new QListWidget;
    list->setObjectName(QStringLiteral("webAuthAccountList"));
    list->setAccessibleName(QStringLiteral("Accounts"));
    const QStringList names = _request->userNames();
    for (const QString &name : names) {
        // The names are the site's words: shown as they really are, given back as they came.
        auto *item = new QListWidgetItem(withInvisiblesShown(name), list);
        item->setData(Qt::UserRole, name);
    }
    list->setCurrentRow(0);
    dialog->content()->addWidget(list);
    dialog->addAnswerButtons(QStringLiteral("Continue"), QStringLiteral("webAuthContinue"), QStringLiteral("Cancel"),
                             QStringLiteral("webAuthCancel"));
    dialog->setFirstFocus(list);
    // Enter does not choose: a page could have the user type into it just as the question appears.
    dialog->setEnterAccepts(false);
    if (names.isEmpty()) {
        dialog->findChild<QPushButton *>(QStringLiteral("webAuthContinue"))->hide();
    }
    const QPointer<QListWidget> accounts(list);
    present(dialog, [this, accounts](int result) {
        const QListWidgetItem *chosen = accounts ? accounts->currentItem() : nullptr;
        if (result != WindowDialog::accepted || !chosen) {
            cancelRequest();
            return;
        }
        _request->setSelectedAccount(chosen->data(Qt::UserRole).toString());
    });
}

void WebAuthQuestion::showPinEntry(const QString &ourProblem)
{
    const QWebEngineWebAuthPinRequest pin = _request->pinRequest();
    const bool newPin = pin.reason != PinReason::Challenge;
    auto *dialog = new WindowDialog(_window, pin.reason == PinReason::Set      ? QStringLiteral("Create a PIN")
                                             : pin.reason == PinReason::Change ? QStringLiteral("Change your PIN")
                                                                               : QStringLiteral("Enter your PIN"));
    dialog->setObjectName(QStringLiteral("webAuthPin"));
    QString text = _host + u" asks you to use your security key. " +
                   (pin.reason == PinReason::Set      ? QStringLiteral("Create a PIN for the key first.")
                    : pin.reason == PinReason::Change ? QStringLiteral("Its PIN must be changed first.")
                                                      : QStringLiteral("Enter the key's PIN to show that it is you."));
    if (!_relyingParty.isEmpty()) {
        text += u" The sign-in is for " + _relyingParty + u'.';
    }
    dialog->content()->addWidget(sentence(text, QStringLiteral("webAuthMessage"), {_host, _relyingParty}));
    if (const QString problem = ourProblem.isEmpty() ? pinProblemText(pin) : ourProblem; !problem.isEmpty()) {
        auto *problemLabel = sentence(problem, QStringLiteral("webAuthPinProblem"), {});
        QPalette palette = problemLabel->palette();
        palette.setColor(QPalette::WindowText, QColor(0xb3, 0x26, 0x1e));
        problemLabel->setPalette(palette);
        dialog->content()->addWidget(problemLabel);
    }
    // Never shown, never kept: the PIN goes to the engine and the fields are emptied.
    auto *field = new QLineEdit;
    field->setObjectName(QStringLiteral("webAuthPinField"));
    field->setEchoMode(QLineEdit::Password);
    field->setPlaceholderText(newPin ? QStringLiteral("New PIN") : QStringLiteral("PIN"));
    field->setAccessibleName(newPin ? QStringLiteral("New PIN") : QStringLiteral("PIN"));
    dialog->content()->addWidget(field);
    QLineEdit *again = nullptr;
    if (newPin) {
        again = new QLineEdit;
        again->setObjectName(QStringLiteral("webAuthPinAgain"));
        again->setEchoMode(QLineEdit::Password);
        again->setPlaceholderText(QStringLiteral("The new PIN again"));
        again->setAccessibleName(QStringLiteral("The new PIN again"));
        dialog->content()->addWidget(again);
    }
    dialog->addAnswerButtons(QStringLiteral("Continue"), QStringLiteral("webAuthContinue"), QStringLiteral("Cancel"),
                             QStringLiteral("webAuthCancel"));
    dialog->setFirstFocus(field);
    const int shortest = qMax(1, int(pin.minPinLength));
    const QPointer<QLineEdit> pinField(field);
    const QPointer<QLineEdit> pinAgain(again);
    present(dialog, [this, pinField, pinAgain, shortest](int result) {
        const QString given = pinField ? pinField->text() : QString();
        const bool complete = given.size() >= shortest && (!pinAgain || pinAgain->text() == given);
        if (pinField) {
            pinField->clear();
        }
        if (pinAgain) {
            pinAgain->clear();
        }
        if (result != WindowDialog::accepted) {
            cancelRequest();
            return;
        }
        if (!complete) {
            // Too short or not the same twice: asked again, no try of the key spent.
            showPinEntry(given.size() < shortest
                             ? QStringLiteral("The PIN must have at least %1 characters.").arg(shortest)
                             : QStringLiteral("The two PINs differ."));
            return;
        }
        _request->setPin(given);
    });
}

void WebAuthQuestion::showTouchKey()
{
    auto *dialog = new WindowDialog(_window, QStringLiteral("Use your security key"));
    dialog->setObjectName(QStringLiteral("webAuthTouchKey"));
    QString text = _host + u" asks you to use your security key. Touch your security key now.";
    if (!_relyingParty.isEmpty()) {
        text += u" The sign-in is for " + _relyingParty + u'.';
    }
    dialog->content()->addWidget(sentence(text, QStringLiteral("webAuthMessage"), {_host, _relyingParty}));
    dialog->addButton(QStringLiteral("Cancel"), QStringLiteral("webAuthCancel"), WindowDialog::rejected);
    present(dialog, [this](int) { cancelRequest(); });
}

void WebAuthQuestion::showFailure()
{
    const Failure reason = _request->requestFailureReason();
    auto *dialog = new WindowDialog(_window, QStringLiteral("Sign-in with your security key failed"));
    dialog->setObjectName(QStringLiteral("webAuthFailure"));
    dialog->content()->addWidget(
        sentence(_host + u" asked you to use a security key or passkey.", QStringLiteral("webAuthMessage"), {_host}));
    dialog->content()->addWidget(sentence(failureText(reason), QStringLiteral("webAuthFailureReason"), {}));
    if (offersRetry(reason)) {
        dialog->addButton(QStringLiteral("Try again"), QStringLiteral("webAuthRetry"), kRetry);
    }
    dialog->addButton(QStringLiteral("Close"), QStringLiteral("webAuthCancel"), WindowDialog::rejected);
    present(dialog, [this](int result) {
        if (result == kRetry) {
            _request->retry();
            return;
        }
        cancelRequest();
    });
}

void WebAuthQuestion::present(WindowDialog *dialog, std::function<void(int)> onAnswer)
{
    dropStep();
    _step = dialog;
    connect(dialog, &WindowDialog::finished, this, [this, dialog, onAnswer](int result) {
        dialog->deleteLater();
        if (_step != dialog) {
            return; // taken down by a later step, not answered
        }
        _step = nullptr;
        if (_finished || !_request || dialog->windowClosing()) {
            cancelRequest();
            return;
        }
        onAnswer(result);
    });
    dialog->open();
}

void WebAuthQuestion::dropStep()
{
    if (WindowDialog *step = _step.data()) {
        _step = nullptr; // first, so that its end reads as no answer
        step->done(WindowDialog::rejected);
        step->deleteLater();
    }
}

void WebAuthQuestion::finish()
{
    if (std::exchange(_finished, true)) {
        return;
    }
    dropStep();
    deleteLater();
}

void WebAuthQuestion::cancelRequest()
{
    const QPointer<QWebEngineWebAuthUxRequest> request = _request;
    finish();
    if (request && request->state() != State::Cancelled && request->state() != State::Completed) {
        request->cancel();
    }
}

} // namespace siteshell::platform
