/*
 * Asks the user the questions that a page or server raises: signing in, choosing a client
 * certificate, script dialogs and whether to leave. Sign-in and page dialogs live on the stack,
 * block in `exec()` and return their answer as a value. The certificate dialog lives on the heap,
 * opens without blocking and answers later through a callback. All three report a closing window
 * apart from an ordinary refusal, so that the caller can tell the two cases from each other.
 */
#include "platform/web_view/page_dialogs.h"

#include "platform/ui/host_text.h"
#include "platform/ui/visible_text.h"
#include "platform/ui/window_dialog.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QVBoxLayout>

namespace siteshell::platform {

QString pageDialogTitle(const QUrl &origin)
{
    // An origin for which there is no host text gets the general title instead of one that starts
    // with a blank name.
    const QString host = hostText(origin);
    return host.isEmpty() ? QStringLiteral("This page says") : host + u" says";
}

namespace {

/// Shows `text` in `label` with each of `hosts` in it shortened from its start when it is too long
/// for a line (a host has no space to wrap at); the tooltip and the accessible name hold it in full.
void showNamingHosts(QLabel *label, const QString &text, const QStringList &hosts)
{
    // Applies the style first; otherwise the host could be measured in a font other than the one
    // it is drawn in, and be shortened too much or too little.
    label->ensurePolished();
    const QString shown = withHostsShortened(text, hosts, label->fontMetrics());
    label->setText(shown);
    label->setAccessibleName(text);
    // A tooltip is set only when something was shortened, whereas the accessible name holds the
    // full text either way.
    label->setToolTip(shown == text ? QString() : text);
}

QLabel *messageLabel(const QString &text, const QString &name, const QStringList &hosts = {})
{
    auto *message = new QLabel;
    message->setObjectName(name);
    // A message that contains tags is shown as it was written, not rendered as formatted text.
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    showNamingHosts(message, text, hosts);
    return message;
}

/// The dialog's title with its host shortened as in its message.
void nameTheHostInTheTitle(WindowDialog &dialog, const QString &host)
{
    // Finds the title label by its object name and leaves things as they are if there is none.
    // `host` must be spelled as in the title, or there is nothing in it to shorten.
    if (auto *title = dialog.findChild<QLabel *>(QStringLiteral("windowDialogTitle"))) {
        showNamingHosts(title, title->text(), {host});
    }
}

} // namespace

SignInAnswer runSignInDialog(QWidget *window, const SignInRequest &request)
{
    if (!window) {
        // With no window to show the question over, the default answer is returned and nobody is
        // asked.
        return {};
    }
    WindowDialog dialog(window, QStringLiteral("Sign in"));
    dialog.setObjectName(QStringLiteral("signInDialog"));
    // The host, the realm and the proxy's name come from outside: nothing in them may hide or
    // reorder what the user reads.
    const QString host = withInvisiblesShown(request.host);
    // For a proxy named "gate" this gives "The proxy gate asks you to sign in."; for a site the
    // sentence starts with the host.
    QString text = (request.proxy ? u"The proxy " : u"") + host + u" asks you to sign in.";
    if (!request.realm.isEmpty()) {
        text += u"\nIt says: \u201C" + withInvisiblesShown(request.realm) + u"\u201D";
    }
    // A previous user name stands for a try that was refused. It also fills the name field and
    // moves the focus to the password further down.
    if (!request.previousUser.isEmpty()) {
        text += QStringLiteral("\nThe user name or password was not accepted.");
    }
    // The host is passed in the same converted form as in the text, so that it can be found there
    // and shortened.
    dialog.content()->addWidget(messageLabel(text, QStringLiteral("signInMessage"), {host}));
    auto *user = new QLineEdit(request.previousUser);
    user->setObjectName(QStringLiteral("signInUser"));
    user->setPlaceholderText(QStringLiteral("User name"));
    auto *password = new QLineEdit;
    password->setObjectName(QStringLiteral("signInPassword"));
    password->setPlaceholderText(QStringLiteral("Password"));
    password->setEchoMode(QLineEdit::Password);
    dialog.content()->addWidget(user);
    dialog.content()->addWidget(password);
    // Comes back from `exec()` as the result when that button is pressed, so it must differ from
    // the results of accepting and cancelling.
    constexpr int kStopAsking = 2;
    if (request.offerStopAsking) {
        dialog.addButton(QStringLiteral("Stop asking"), QStringLiteral("signInStopAsking"), kStopAsking);
    }
    dialog.addAnswerButtons(QStringLiteral("Sign in"), QStringLiteral("signInAccept"), QStringLiteral("Cancel"),
                            QStringLiteral("signInCancel"));
    dialog.setFirstFocus(request.previousUser.isEmpty() ? user : password);

    const int result = dialog.exec();
    SignInAnswer answer;
    answer.windowClosing = dialog.windowClosing();
    answer.stopAsking = result == kStopAsking;
    // Cancelling, "Stop asking" and a closing window all leave the credentials unset. Accepted
    // fields are passed on as typed, even when they are empty.
    if (result == WindowDialog::accepted && !answer.windowClosing) {
        answer.credentials = Credentials{user->text(), password->text()};
    }
    return answer;
}

// Returns at once; `answer` is called later, a single time. Its first argument is an index into
// `certificates`, or nothing for no certificate; its second is false when the window is closing or
// gone.
void chooseClientCertificate(QWidget *window, const QString &host, const QList<QSslCertificate> &certificates,
                             std::function<void(std::optional<int>, bool)> answer)
{
    auto *dialog = new WindowDialog(window, QStringLiteral("Choose a certificate"));
    dialog->setObjectName(QStringLiteral("clientCertificateDialog"));
    const QString shownHost = withInvisiblesShown(host);
    dialog->content()->addWidget(messageLabel(shownHost + u" asks for a certificate to identify you.",
                                              QStringLiteral("clientCertificateMessage"), {shownHost}));
    auto *list = new QListWidget;
    list->setObjectName(QStringLiteral("clientCertificateList"));
    // One row per certificate in the given order, with nothing skipped or sorted: the row number
    // is later handed back as the index.
    for (const QSslCertificate &certificate : certificates) {
        // The certificate's names are the server's words (often a host): shown as they really are.
        const QString subject = withInvisiblesShown(certificate.subjectInfo(QSslCertificate::CommonName).join(u", "));
        const QString issuer = withInvisiblesShown(certificate.issuerInfo(QSslCertificate::CommonName).join(u", "));
        list->addItem(subject + u"\nIssued by " + issuer + u", valid until " +
                      QLocale(QLocale::English, QLocale::UnitedStates)
                          .toString(certificate.expiryDate().date(), QLocale::LongFormat));
    }
    // Has no effect on an empty list: the current row stays at -1, and accepting then answers with
    // no certificate.
    list->setCurrentRow(0);
    dialog->content()->addWidget(list);
    dialog->addAnswerButtons(QStringLiteral("Use certificate"), QStringLiteral("clientCertificateAccept"),
                             QStringLiteral("Cancel"), QStringLiteral("clientCertificateCancel"));
    dialog->setFirstFocus(list);
    // The first row is already selected, so with Enter accepting, a single key press would send a
    // certificate that the user had not picked.
    dialog->setEnterAccepts(false);
    // Both connections below can fire for one dialog, since deleting it after it finished also
    // emits `destroyed`. Whichever comes first sets the flag and answers; the flag is shared
    // because it has to outlive this function and the dialog.
    auto answered = std::make_shared<bool>(false);
    QObject::connect(dialog, &WindowDialog::finished, dialog, [dialog, list, answer, answered](int result) {
        if (!std::exchange(*answered, true)) {
            answer(result == WindowDialog::accepted && list->currentRow() >= 0 ? std::optional(list->currentRow())
                                                                               : std::nullopt,
                   !dialog->windowClosing());
        }
        // Deleted later, not here, because the dialog is still emitting the signal that runs this
        // code.
        dialog->deleteLater();
    });
    // Gone without an answer (its window was deleted): on without a certificate.
    QObject::connect(dialog, &QObject::destroyed, QCoreApplication::instance(), [answer, answered] {
        // The dialog is being destroyed at this point, so this callback captures only the answer
        // and the flag, neither the dialog nor its list.
        if (!std::exchange(*answered, true)) {
            answer(std::nullopt, false);
        }
    });
    dialog->open();
}

// Handles alert, confirm, prompt and the leave question in one dialog. The leave question uses
// fixed wording in place of the page's message, and a closing window counts as consent to it but
// as refusal of the others.
PageDialogResult runPageDialog(QWidget *window, const PageDialogRequest &request)
{
    const bool leave = request.kind == PageDialogKind::leave;
    if (!window) {
        PageDialogResult result; // a page without a window asks nobody
        // The leave question is accepted so that leaving can go on; the other kinds come back as
        // not accepted.
        result.accepted = leave;
        return result;
    }
    WindowDialog dialog(window, leave ? QStringLiteral("Leave site?") : pageDialogTitle(request.origin));
    dialog.setObjectName(leave ? QStringLiteral("leaveQuestion") : QStringLiteral("pageDialog"));
    if (!leave) {
        nameTheHostInTheTitle(dialog, hostText(request.origin));
    }
    dialog.content()->addWidget(
        messageLabel(leave ? QStringLiteral("Changes that you made may not be saved.") : request.message,
                     QStringLiteral("pageDialogMessage")));
    // Stays null for everything but a prompt, and is tested again when the result is read.
    QLineEdit *input = nullptr;
    if (request.kind == PageDialogKind::prompt) {
        input = new QLineEdit(request.defaultText);
        input->setObjectName(QStringLiteral("pageDialogInput"));
        dialog.content()->addWidget(input);
        dialog.setFirstFocus(input);
    }
    QCheckBox *silence = nullptr;
    // The leave question does not carry this box, even when the request offers it.
    if (request.offerSilencing && !leave) {
        silence = new QCheckBox(QStringLiteral("Don't let this page create more dialogs"));
        silence->setObjectName(QStringLiteral("pageDialogSilence"));
        dialog.content()->addWidget(silence);
    }
    // An alert has nothing to refuse, so its cancel text is empty.
    const QString cancelText = request.kind == PageDialogKind::alert ? QString()
                               : leave                               ? QStringLiteral("Stay")
                                                                     : QStringLiteral("Cancel");
    dialog.addAnswerButtons(leave ? QStringLiteral("Leave") : QStringLiteral("OK"), QStringLiteral("pageDialogAccept"),
                            cancelText, QStringLiteral("pageDialogCancel"));

    const int answer = dialog.exec();
    PageDialogResult result;
    result.windowClosing = dialog.windowClosing();
    // Closing the window while asked whether to leave is the answer "Leave".
    result.accepted = result.windowClosing ? leave : answer == WindowDialog::accepted;
    // A cancelled prompt and one accepted with an empty field both give an empty text; `accepted`
    // tells them apart.
    result.text = input && result.accepted ? input->text() : QString();
    // Read whichever way the dialog ended, so a ticked box counts on "Cancel" too.
    result.silenceFurtherDialogs = silence && silence->isChecked();
    return result;
}

} // namespace siteshell::platform
