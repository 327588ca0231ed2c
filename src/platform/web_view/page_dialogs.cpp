#include "platform/web_view/page_dialogs.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace siteshell::platform {
namespace {

/// Turns a close of the watched window into the dismissal of the dialog; the window is closed
/// again once the dialog is gone (a window cannot go while its page waits for the answer).
class CloseWatcher final : public QObject {
public:
    CloseWatcher(QWidget *window, QDialog *dialog) : QObject(dialog), _dialog(dialog) { window->installEventFilter(this); }
    bool windowClosing = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::Close) {
            return false;
        }
        windowClosing = true;
        event->ignore();
        _dialog->reject();
        return true;
    }

private:
    QDialog *_dialog;
};

/// The dialog's answer buttons: a default one that accepts and, when it has a text, one that
/// cancels.
QDialogButtonBox *answerButtons(QDialog *dialog, const QString &acceptText, const QString &acceptName,
                                const QString &cancelText, const QString &cancelName)
{
    auto *buttons = new QDialogButtonBox;
    QPushButton *accept = buttons->addButton(acceptText, QDialogButtonBox::AcceptRole);
    accept->setObjectName(acceptName);
    accept->setDefault(true);
    if (!cancelText.isEmpty()) {
        buttons->addButton(cancelText, QDialogButtonBox::RejectRole)->setObjectName(cancelName);
    }
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

} // namespace

QString pageDialogTitle(const QUrl &origin)
{
    QString host = origin.host();
    if (host.isEmpty()) {
        return QStringLiteral("This page says");
    }
    if (origin.port() != -1) {
        host += u':' + QString::number(origin.port());
    }
    return host + u" says";
}

std::optional<Credentials> runSignInDialog(QWidget *window, const SignInRequest &request)
{
    auto *dialog = new QDialog(window);
    const QPointer<QDialog> alive(dialog);
    dialog->setObjectName(QStringLiteral("signInDialog"));
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setWindowTitle(QStringLiteral("Sign in"));
    auto *column = new QVBoxLayout(dialog);
    QString text = (request.proxy ? u"The proxy " : u"") + request.host + u" asks you to sign in.";
    if (!request.realm.isEmpty()) {
        text += u"\nIt says: \u201C" + request.realm + u"\u201D";
    }
    if (!request.previousUser.isEmpty()) {
        text += QStringLiteral("\nThe user name or password was not accepted.");
    }
    auto *message = new QLabel(text);
    message->setObjectName(QStringLiteral("signInMessage"));
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    message->setMinimumWidth(320);
    column->addWidget(message);
    auto *user = new QLineEdit(request.previousUser);
    user->setObjectName(QStringLiteral("signInUser"));
    user->setPlaceholderText(QStringLiteral("User name"));
    auto *password = new QLineEdit;
    password->setObjectName(QStringLiteral("signInPassword"));
    password->setPlaceholderText(QStringLiteral("Password"));
    password->setEchoMode(QLineEdit::Password);
    column->addWidget(user);
    column->addWidget(password);
    column->addWidget(answerButtons(dialog, QStringLiteral("Sign in"), QStringLiteral("signInAccept"),
                                    QStringLiteral("Cancel"), QStringLiteral("signInCancel")));
    (request.previousUser.isEmpty() ? user : password)->setFocus();

    const auto *watcher = window ? new CloseWatcher(window, dialog) : nullptr;
    const bool accepted = dialog->exec() == QDialog::Accepted;
    if (!alive) {
        return std::nullopt;
    }
    std::optional<Credentials> result;
    if (accepted && !(watcher && watcher->windowClosing)) {
        result = Credentials{user->text(), password->text()};
    }
    delete dialog;
    return result;
}

void chooseClientCertificate(QWidget *window, const QString &host, const QList<QSslCertificate> &certificates,
                             std::function<void(std::optional<int>)> answer)
{
    auto *dialog = new QDialog(window);
    dialog->setObjectName(QStringLiteral("clientCertificateDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setWindowTitle(QStringLiteral("Choose a certificate"));
    auto *column = new QVBoxLayout(dialog);
    auto *message = new QLabel(host + u" asks for a certificate to identify you.");
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    column->addWidget(message);
    auto *list = new QListWidget;
    list->setObjectName(QStringLiteral("clientCertificateList"));
    for (const QSslCertificate &certificate : certificates) {
        const QString subject = certificate.subjectInfo(QSslCertificate::CommonName).join(u", ");
        const QString issuer = certificate.issuerInfo(QSslCertificate::CommonName).join(u", ");
        list->addItem(subject + u"\nIssued by " + issuer + u", valid until " +
                      QLocale(QLocale::English, QLocale::UnitedStates).toString(certificate.expiryDate().date(), QLocale::LongFormat));
    }
    list->setCurrentRow(0);
    column->addWidget(list);
    column->addWidget(answerButtons(dialog, QStringLiteral("Use certificate"), QStringLiteral("clientCertificateAccept"),
                                    QStringLiteral("Cancel"), QStringLiteral("clientCertificateCancel")));
    auto answered = std::make_shared<bool>(false);
    QObject::connect(dialog, &QDialog::finished, dialog, [list, answer, answered](int result) {
        if (!std::exchange(*answered, true)) {
            answer(result == QDialog::Accepted && list->currentRow() >= 0 ? std::optional(list->currentRow()) : std::nullopt);
        }
    });
    // Gone without an answer (its window closed): on without a certificate.
    QObject::connect(dialog, &QObject::destroyed, [answer, answered] {
        if (!std::exchange(*answered, true)) {
            answer(std::nullopt);
        }
    });
    dialog->open();
}

PageDialogResult runPageDialog(QWidget *window, const PageDialogRequest &request)
{
    const bool leave = request.kind == PageDialogKind::leave;
    // On the heap: the window (its parent) may be deleted while the dialog waits.
    auto *dialog = new QDialog(window);
    const QPointer<QDialog> alive(dialog);
    dialog->setObjectName(leave ? QStringLiteral("leaveQuestion") : QStringLiteral("pageDialog"));
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setWindowTitle(leave ? QStringLiteral("Leave site?") : pageDialogTitle(request.origin));
    auto *column = new QVBoxLayout(dialog);
    auto *message = new QLabel(leave ? QStringLiteral("Changes that you made may not be saved.") : request.message);
    message->setObjectName(QStringLiteral("pageDialogMessage"));
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    message->setMinimumWidth(320);
    column->addWidget(message);
    QLineEdit *input = nullptr;
    if (request.kind == PageDialogKind::prompt) {
        input = new QLineEdit(request.defaultText);
        input->setObjectName(QStringLiteral("pageDialogInput"));
        column->addWidget(input);
    }
    QCheckBox *silence = nullptr;
    if (request.offerSilencing && !leave) {
        silence = new QCheckBox(QStringLiteral("Don't let this page create more dialogs"));
        silence->setObjectName(QStringLiteral("pageDialogSilence"));
        column->addWidget(silence);
    }
    const QString cancelText = request.kind == PageDialogKind::alert ? QString()
                               : leave                                ? QStringLiteral("Stay")
                                                                      : QStringLiteral("Cancel");
    column->addWidget(answerButtons(dialog, leave ? QStringLiteral("Leave") : QStringLiteral("OK"),
                                    QStringLiteral("pageDialogAccept"), cancelText, QStringLiteral("pageDialogCancel")));

    const auto *watcher = window ? new CloseWatcher(window, dialog) : nullptr;
    const bool accepted = dialog->exec() == QDialog::Accepted;
    PageDialogResult result;
    if (!alive) {
        result.windowClosing = true;
        result.accepted = leave;
        return result;
    }
    result.windowClosing = watcher && watcher->windowClosing;
    // Closing the window while asked whether to leave is the answer "Leave".
    result.accepted = result.windowClosing ? leave : accepted;
    result.text = input && result.accepted ? input->text() : QString();
    result.silenceFurtherDialogs = silence && silence->isChecked();
    delete dialog;
    return result;
}

} // namespace siteshell::platform
