/*
 * Leads the user through the engine's passkey and security-key requests, one window dialog at a
 * time. A request with a visible window gets an object of its own, a child of that window, which
 * draws a step for the request's state and turns the dialog's result into a call on the request;
 * the engine then reports the next state. Drawing and reading a dialog are free functions, tied
 * together by the dialog's object names and properties. The dialog in _step is the one whose
 * answer counts, and _finished makes the end happen once, whether request, user or window goes
 * first.
 */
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

// A dialog result of our own, next to WindowDialog's accepted and rejected; it must differ from
// both, or webAuthAnswerOf() would misread the failure step.
constexpr int kRetry = 2;

/// A sentence of ours that may name hosts: a host too long for the line is shortened from its
/// start, and the tooltip and the accessible name hold the sentence in full.
QLabel *sentence(const QString &text, const QString &name, const QStringList &hosts)
{
    auto *label = new QLabel;
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    // The style may change the label's font when it polishes it; done now, so that the hosts are
    // measured in the font they are drawn in.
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
    // A reason without a case of its own gets this general sentence.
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
        // A key asked for its PIN with 8 tries left and no error says nothing of them; with 3 left
        // it does. After a wrong PIN the count is told at any height: "That PIN is not right. 5
        // tries are left before the key locks." A negative count adds nothing.
        const QString left = pin.remainingAttempts == 1
                                 ? QStringLiteral("One try is left before the key locks.")
                                 : QStringLiteral("%1 tries are left before the key locks.").arg(pin.remainingAttempts);
        text = text.isEmpty() ? left : text + u' ' + left;
    }
    return text;
}

} // namespace

// Builds the dialog of one state but does not open it; present() does, once it listens for the
// result. The object names set here are what webAuthAnswerOf() goes by, so a name changed here has
// to change there too. Null means that there is nothing to ask, or no window to ask in.
WindowDialog *drawWebAuthStep(QWidget *window, const WebAuthStep &step)
{
    if (!window) {
        return nullptr;
    }
    const QStringList hosts{step.host, step.relyingParty};
    // Empty unless the relying party is another host than the site, so the messages can append it
    // without a check.
    const QString forWhom =
        step.relyingParty.isEmpty() ? QString() : u" The sign-in is for " + step.relyingParty + u'.';
    switch (step.state) {
    case State::SelectAccount: {
        auto *dialog = new WindowDialog(window, QStringLiteral("Choose an account"));
        dialog->setObjectName(QStringLiteral("webAuthAccounts"));
        const QString forParty = step.relyingParty.isEmpty() ? QString() : u" for " + step.relyingParty;
        dialog->content()->addWidget(sentence(step.host + u" asks you to sign in with a passkey" + forParty +
                                                  u". Which account do you want to use?",
                                              QStringLiteral("webAuthMessage"), hosts));
        auto *list = new QListWidget;
        list->setObjectName(QStringLiteral("webAuthAccountList"));
        list->setAccessibleName(QStringLiteral("Accounts"));
        for (const QString &name : step.userNames) {
            // The names are the site's words: shown as they really are, given back as they came.
            auto *item = new QListWidgetItem(withInvisiblesShown(name), list);
            item->setData(Qt::UserRole, name);
        }
        // With a row chosen from the start, Continue has an account to give even if the user never
        // touches the list.
        list->setCurrentRow(0);
        // As tall as its accounts, up to six of them; more scroll.
        const int rows = qBound(1, int(list->count()), 6);
        // An empty list has no row to measure (the hint is -1), so the font's height stands in and
        // one row is kept. Nine accounts of 20 pixels with a frame of 1 give 6 * 20 + 2 + 2 = 124.
        list->setFixedHeight(rows * qMax(list->sizeHintForRow(0), list->fontMetrics().height()) +
                             2 * list->frameWidth() + 2);
        dialog->content()->addWidget(list);
        dialog->addAnswerButtons(QStringLiteral("Continue"), QStringLiteral("webAuthContinue"),
                                 QStringLiteral("Cancel"), QStringLiteral("webAuthCancel"));
        // Without accounts there is nothing to continue with; only Cancel is left.
        if (step.userNames.isEmpty()) {
            dialog->findChild<QPushButton *>(QStringLiteral("webAuthContinue"))->hide();
        }
        dialog->setFirstFocus(list);
        // Enter does not choose: a page could have the user type into it just as the question appears.
        dialog->setEnterAccepts(false);
        return dialog;
    }
    case State::CollectPin: {
        const PinReason reason = step.pin.reason;
        // Creating and changing both end in a new PIN, typed twice; only a challenge asks for the
        // existing one.
        const bool newPin = reason != PinReason::Challenge;
        auto *dialog = new WindowDialog(window, reason == PinReason::Set      ? QStringLiteral("Create a PIN")
                                                : reason == PinReason::Change ? QStringLiteral("Change your PIN")
                                                                              : QStringLiteral("Enter your PIN"));
        dialog->setObjectName(QStringLiteral("webAuthPin"));
        // Carries the minimum to webAuthAnswerOf(), which sees the dialog but not the step. It is
        // at least 1, so that an empty field is never handed on as a PIN, even if the engine names
        // no minimum.
        dialog->setProperty("shortestPin", qMax(1, int(step.pin.minPinLength)));
        dialog->content()->addWidget(sentence(
            step.host + u" asks you to use your security key. " +
                (reason == PinReason::Set      ? QStringLiteral("Create a PIN for the key first.")
                 : reason == PinReason::Change ? QStringLiteral("Its PIN must be changed first.")
                                               : QStringLiteral("Enter the key's PIN to show that it is you.")) +
                forWhom,
            QStringLiteral("webAuthMessage"), hosts));
        // Our own finding goes first: when the question is repeated without the engine, step.pin
        // still holds the error of the round before.
        const QString problem = step.ourPinProblem.isEmpty() ? pinProblemText(step.pin) : step.ourPinProblem;
        if (!problem.isEmpty()) {
            QLabel *problemLabel = sentence(problem, QStringLiteral("webAuthPinProblem"), {});
            QPalette palette = problemLabel->palette();
            palette.setColor(QPalette::WindowText, QColor(0xb3, 0x26, 0x1e));
            problemLabel->setPalette(palette);
            dialog->content()->addWidget(problemLabel);
        }
        // Never shown, never kept: the PIN goes to the engine and the fields are emptied.
        const auto pinField = [dialog](const QString &name, const QString &label) {
            auto *field = new QLineEdit;
            field->setObjectName(name);
            field->setEchoMode(QLineEdit::Password);
            field->setPlaceholderText(label);
            field->setAccessibleName(label);
            dialog->content()->addWidget(field);
            return field;
        };
        QLineEdit *field =
            pinField(QStringLiteral("webAuthPinField"), newPin ? QStringLiteral("New PIN") : QStringLiteral("PIN"));
        if (newPin) {
            // That this field exists is what tells webAuthAnswerOf() to compare the two entries.
            pinField(QStringLiteral("webAuthPinAgain"), QStringLiteral("The new PIN again"));
        }
        dialog->addAnswerButtons(QStringLiteral("Continue"), QStringLiteral("webAuthContinue"),
                                 QStringLiteral("Cancel"), QStringLiteral("webAuthCancel"));
        dialog->setFirstFocus(field);
        return dialog;
    }
    case State::FinishTokenCollection: {
        auto *dialog = new WindowDialog(window, QStringLiteral("Use your security key"));
        dialog->setObjectName(QStringLiteral("webAuthTouchKey"));
        dialog->content()->addWidget(
            sentence(step.host + u" asks you to use your security key. Touch your security key now." + forWhom,
                     QStringLiteral("webAuthMessage"), hosts));
        // No button confirms the touch: the key reports it to the engine, whose next state
        // replaces this dialog or ends the question.
        dialog->addButton(QStringLiteral("Cancel"), QStringLiteral("webAuthCancel"), WindowDialog::rejected);
        return dialog;
    }
    case State::RequestFailed: {
        auto *dialog = new WindowDialog(window, QStringLiteral("Sign-in with your security key failed"));
        dialog->setObjectName(QStringLiteral("webAuthFailure"));
        dialog->content()->addWidget(sentence(step.host + u" asked you to use a security key or passkey." + forWhom,
                                              QStringLiteral("webAuthMessage"), hosts));
        dialog->content()->addWidget(sentence(failureText(step.failure), QStringLiteral("webAuthFailureReason"), {}));
        if (offersRetry(step.failure)) {
            dialog->addButton(QStringLiteral("Try again"), QStringLiteral("webAuthRetry"), kRetry);
        }
        dialog->addButton(QStringLiteral("Close"), QStringLiteral("webAuthCancel"), WindowDialog::rejected);
        return dialog;
    }
    // These states ask nothing of the user. showState() ends the question on the last two before
    // it draws; the first leaves things as they are until the next state.
    case State::NotStarted:
    case State::Cancelled:
    case State::Completed: break;
    }
    return nullptr;
}

// Recognises the step by the dialog's object name. Whatever is not a clear answer falls through to
// the default one: a closing window, a rejected dialog, a list without a current item.
WebAuthAnswer webAuthAnswerOf(WindowDialog *dialog, int result)
{
    using Kind = WebAuthAnswer::Kind;
    if (!dialog) {
        return {};
    }
    const QString step = dialog->objectName();
    if (step == u"webAuthPin") {
        auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("webAuthPinField"));
        auto *again = dialog->findChild<QLineEdit *>(QStringLiteral("webAuthPinAgain"));
        // Read and compared before the loop below empties both fields. The emptying comes ahead of
        // every return of this step, so the PIN does not stay in the fields after Cancel or a
        // closing window either.
        const QString given = field ? field->text() : QString();
        const bool same = !again || again->text() == given;
        for (QLineEdit *shown : {field, again}) {
            if (shown) {
                shown->clear();
            }
        }
        if (result != WindowDialog::accepted || dialog->windowClosing()) {
            return {};
        }
        const int shortest = dialog->property("shortestPin").toInt();
        // The length is tested before the match: with a minimum of 4, "12" and "123" are told to
        // be too short, not to differ.
        if (given.size() < shortest) {
            return {Kind::pinAgain, QStringLiteral("The PIN must have at least %1 characters.").arg(shortest)};
        }
        if (!same) {
            return {Kind::pinAgain, QStringLiteral("The two PINs differ.")};
        }
        return {Kind::pin, given};
    }
    if (dialog->windowClosing()) {
        return {};
    }
    if (step == u"webAuthAccounts" && result == WindowDialog::accepted) {
        const auto *list = dialog->findChild<QListWidget *>(QStringLiteral("webAuthAccountList"));
        if (const QListWidgetItem *chosen = list ? list->currentItem() : nullptr) {
            // The name as the site gave it, not the item's text, in which invisible characters may
            // have been made visible; the engine has to find the account by it.
            return {Kind::account, chosen->data(Qt::UserRole).toString()};
        }
    }
    if (step == u"webAuthFailure" && result == kRetry) {
        return {Kind::retry, {}};
    }
    return {};
}

void WebAuthQuestion::askForRequestsOf(QWebEnginePage *page)
{
    // The page is also the connection's context, so the lambda cannot run after the page is gone.
    QObject::connect(page, &QWebEnginePage::webAuthUxRequested, page, [page](QWebEngineWebAuthUxRequest *request) {
        // Looked up at each request, since a page can be put into another view, or into none, in
        // which case ask() cancels.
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
    // Owned by the window as its child, and deleted earlier by finish() when the request ends.
    new WebAuthQuestion(window, origin, request);
}

WebAuthQuestion::WebAuthQuestion(QWidget *window, const QUrl &origin, QWebEngineWebAuthUxRequest *request)
    : QObject(window), _window(window), _request(request), _host(withInvisiblesShown(hostText(origin)))
{
    // The request gives a bare host name; wrapped in a URL, it passes through the same hostText()
    // as the site's address, so that the two texts can be compared.
    QUrl relyingParty;
    relyingParty.setScheme(QStringLiteral("https"));
    relyingParty.setHost(request->relyingPartyId());
    const QString relyingPartyHost = withInvisiblesShown(hostText(relyingParty));
    // Named only when it tells the user something new. The port is left out of one comparison
    // because a relying party has none: a site on port 8443 that signs in for its own host would
    // otherwise seem to sign in for another.
    if (!relyingPartyHost.isEmpty() &&
        relyingPartyHost != withInvisiblesShown(hostText(origin.adjusted(QUrl::RemovePort))) &&
        relyingPartyHost != _host) {
        _relyingParty = relyingPartyHost;
    }
    connect(request, &QWebEngineWebAuthUxRequest::stateChanged, this, &WebAuthQuestion::showState);
    // The engine deletes the request when the page or its request goes.
    connect(request, &QObject::destroyed, this, &WebAuthQuestion::finish);
    window->installEventFilter(this);
    // The request already has a state when it arrives, and no signal tells of that one. Calling
    // this from the constructor works because finish() only schedules the deletion.
    showState(request->state());
}

WebAuthQuestion::~WebAuthQuestion()
{
    // Gone with the window while the request goes on: the page is not left waiting.
    if (!_finished && _request) {
        // Before the cancel, so that the state change it causes does not call back into an object
        // that is being destroyed.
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
    // The event is passed on: the window's closing is noticed here, not held up.
    return QObject::eventFilter(watched, event);
}

// Runs for the first state and for each later change. It may still be called between finish() and
// the actual deletion, hence the first check.
void WebAuthQuestion::showState(State state)
{
    if (_finished) {
        return;
    }
    if (state == State::Cancelled || state == State::Completed) {
        finish();
        return;
    }
    // A step may come while the window is being hidden or was hidden meanwhile: nobody sees it.
    if (!_window || !_window->isVisible()) {
        cancelRequest();
        return;
    }
    // The step is a copy of what the request says now, so that a dialog can be answered, or shown
    // again, without asking the request for it a second time.
    WebAuthStep step{state, _host, _relyingParty};
    step.userNames = _request->userNames();
    step.pin = _request->pinRequest();
    step.failure = _request->requestFailureReason();
    showStep(step);
}

void WebAuthQuestion::showStep(const WebAuthStep &step)
{
    // For a state without a dialog, the step that is on screen stays.
    if (WindowDialog *dialog = drawWebAuthStep(_window, step)) {
        present(dialog, step);
    }
}

// Only a cancel ends the question here. After an account, a PIN or a retry the object waits for
// the engine's next state, which brings the next step or the end.
void WebAuthQuestion::answer(const WebAuthAnswer &answer, const WebAuthStep &step)
{
    switch (answer.kind) {
    case WebAuthAnswer::Kind::cancel: cancelRequest(); return;
    case WebAuthAnswer::Kind::account: _request->setSelectedAccount(answer.value); return;
    case WebAuthAnswer::Kind::pin: _request->setPin(answer.value); return;
    case WebAuthAnswer::Kind::retry: _request->retry(); return;
    case WebAuthAnswer::Kind::pinAgain: {
        // Not a PIN the key could take: asked again, no try of the key spent.
        WebAuthStep again = step;
        // The state and the engine's details stay those of the same step; only the problem
        // changes, and with it the sentence above the field.
        again.ourPinProblem = answer.value;
        showStep(again);
        return;
    }
    }
}

// Puts the new dialog in the place of the one before. The lambda keeps its own copy of the step,
// because the answer comes long after this call has returned.
void WebAuthQuestion::present(WindowDialog *dialog, const WebAuthStep &step)
{
    dropStep();
    _step = dialog;
    connect(dialog, &WindowDialog::finished, this, [this, dialog, step](int result) {
        // Read (and the PIN fields emptied) whatever becomes of the answer.
        const WebAuthAnswer given = webAuthAnswerOf(dialog, result);
        // Deleted later, not at once: this runs inside the dialog's own signal, and the dialog is
        // still read below.
        dialog->deleteLater();
        if (_step != dialog) {
            return; // taken down by a later step, not answered
        }
        // Cleared before the answer is given: the engine may report its next state from within
        // that call, and present() would then take this dialog, already finished, for one still to
        // be dropped.
        _step = nullptr;
        if (_finished || !_request || dialog->windowClosing()) {
            cancelRequest();
            return;
        }
        answer(given, step);
    });
    dialog->open();
}

void WebAuthQuestion::dropStep()
{
    if (WindowDialog *step = _step.data()) {
        _step = nullptr; // first, so that its end reads as no answer
        // Ending the dialog, not just deleting it, runs the handler from present(), which empties
        // the PIN fields and then stops, as _step no longer points to this dialog.
        step->done(WindowDialog::rejected);
        step->deleteLater();
    }
}

void WebAuthQuestion::finish()
{
    // Several ways lead here, often two for one ending, such as the cancelled state and then the
    // request's destruction; the first one does the work.
    if (std::exchange(_finished, true)) {
        return;
    }
    dropStep();
    // Later, because the caller may be this object's constructor, its event filter or a slot of
    // the request's signal.
    deleteLater();
}

void WebAuthQuestion::cancelRequest()
{
    // A guarded pointer of its own, which turns null should the request be deleted while the step
    // is taken down.
    const QPointer<QWebEngineWebAuthUxRequest> request = _request;
    // Comes before the cancel: the state change that follows then finds the question finished and
    // draws nothing.
    finish();
    // A request that has already ended is left alone, so this can be called after any ending.
    if (request && request->state() != State::Cancelled && request->state() != State::Completed) {
        request->cancel();
    }
}

} // namespace siteshell::platform
