#pragma once
// The dialogs a page may show (alert, confirm, prompt and the question before leaving): modal to
// the page's window only, with a way to silence a page that keeps showing them, and dismissed
// when the user closes the window.

#include <QString>
#include <QList>
#include <QSslCertificate>
#include <QUrl>

#include <functional>

#include <optional>

class QWidget;

namespace siteshell::platform {

enum class PageDialogKind { alert, confirm, prompt, leave };

struct PageDialogRequest {
    PageDialogKind kind = PageDialogKind::alert;
    /// The page that asks; its host names the dialog.
    QUrl origin = {};
    QString message = {};
    QString defaultText = {};
    /// Whether to offer "Don't let this page create more dialogs".
    bool offerSilencing = false;
};

struct PageDialogResult {
    bool accepted = false;
    QString text;
    bool silenceFurtherDialogs = false;
    /// The user closed the window while the dialog was shown.
    bool windowClosing = false;
};

/// Shows the dialog over `window` and waits for the answer in a local event loop (the engine
/// asks synchronously). Closing `window` meanwhile dismisses it: a leave question counts as
/// leaving, every other dialog as cancelled.
PageDialogResult runPageDialog(QWidget *window, const PageDialogRequest &request);

/// "127.0.0.1:8080 says" for the title of a page's dialog.
QString pageDialogTitle(const QUrl &origin);

struct SignInRequest {
    QString host;
    QString realm;
    /// A proxy server asks, not the site.
    bool proxy = false;
    /// The user name given last time, when a password was refused.
    QString previousUser = {};
};

struct Credentials {
    QString user;
    QString password;
};

/// Asks for a user name and password over `window` (HTTP sign-in); nothing when the user
/// cancels or closes the window.
std::optional<Credentials> runSignInDialog(QWidget *window, const SignInRequest &request);

/// Lets the user choose one of `certificates` for `host` (subject, issuer, expiry); its index, or
/// nothing to go on without one. Not modal: `answer` is called once.
void chooseClientCertificate(QWidget *window, const QString &host, const QList<QSslCertificate> &certificates,
                             std::function<void(std::optional<int>)> answer);

} // namespace siteshell::platform
