#pragma once
// The dialogs a page may show (alert, confirm, prompt and the question before leaving), its
// sign-in and its certificate questions: drawn inside the page's window over the page, with a way
// to silence a page that keeps showing them, and dismissed when the user closes the window.

#include <QList>
#include <QSslCertificate>
#include <QString>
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

/// Shows the dialog in `window` and waits for the answer in a local event loop (the engine asks
/// synchronously). Closing `window` meanwhile dismisses it: a leave question counts as leaving,
/// every other dialog as cancelled.
PageDialogResult runPageDialog(QWidget *window, const PageDialogRequest &request);

/// "127.0.0.1:8080 says" for the title of a page's dialog (the host as every question of ours names it).
QString pageDialogTitle(const QUrl &origin);

struct SignInRequest {
    QString host;
    QString realm;
    /// A proxy server asks, not the site.
    bool proxy = false;
    /// The user name given last time, when a password was refused.
    QString previousUser = {};
    /// Whether to offer "Stop asking" (the page asked more than once in a short time).
    bool offerStopAsking = false;
};

struct Credentials {
    QString user;
    QString password;
};

struct SignInAnswer {
    /// Nothing when the user cancelled, stopped the page asking or closed the window.
    std::optional<Credentials> credentials;
    bool stopAsking = false;
    /// The user closed the window while asked.
    bool windowClosing = false;
};

/// Asks for a user name and password in `window` (HTTP sign-in) and waits for the answer.
SignInAnswer runSignInDialog(QWidget *window, const SignInRequest &request);

/// Lets the user choose one of `certificates` for `host` (subject, issuer, expiry); its index, or
/// nothing to go on without one. Does not wait: `answer` is called once, with whether the user
/// answered (false when the window went meanwhile). Enter does not choose: a page could have the
/// user type into it just as the question appears.
void chooseClientCertificate(QWidget *window, const QString &host, const QList<QSslCertificate> &certificates,
                             std::function<void(std::optional<int> index, bool answered)> answer);

} // namespace siteshell::platform
