#pragma once
// Our questions about one page: its dialogs (alert, confirm, prompt), the question before
// leaving it, sign-in and client certificates. They belong to the page's window, can be silenced,
// and never keep the window from closing.

#include "platform/web_view/page_dialogs.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QUrl>
#include <QWebEngineClientCertificateSelection>

#include <optional>

class QAuthenticator;

namespace siteshell::platform {

class InterceptingPage;

/// Asks the user what one page wants to know, in the page's window, and remembers what the user
/// said about the page's asking (silenced, "Stop asking", the window closing).
class PageQuestions {
public:
    explicit PageQuestions(InterceptingPage &page);

    void javaScriptAlert(const QUrl &securityOrigin, const QString &message);
    bool javaScriptConfirm(const QUrl &securityOrigin, const QString &message);
    bool javaScriptPrompt(const QUrl &securityOrigin, const QString &message, const QString &defaultValue,
                          QString *result);

    /// The page is asked whether it may be closed: the next question of its `beforeunload`
    /// handler is the leave question.
    void leaveAsked() { _leaving = true; }
    /// Whether the user is being asked to confirm leaving the page.
    bool isAskingToLeave() const { return _leaveQuestionOpen; }
    /// Whether the page was asked to leave and has not asked the user since.
    bool isLeaveRequestPending() const { return _leaving; }
    /// The window's close went through: the next close asks again.
    void endClosing();

    /// A new document starts with a clean slate, as in browsers.
    void onLoadStarted();
    void onLoadFinished(bool ok);
    /// The user reloads the page: it may ask for a password again.
    void userReloaded() { _signInStopped = false; }
    /// A site asks for credentials: our question, at most three times in a row for a realm; from
    /// the second question within a minute the user can stop the page asking.
    void onAuthenticationRequired(const QUrl &url, QAuthenticator *authenticator);
    /// A proxy asks for credentials, as a site does.
    void onProxyAuthenticationRequired(const QUrl &url, QAuthenticator *authenticator, const QString &proxyHost);
    /// A server asks for a client certificate: the user chooses one, once per host and run.
    void onSelectClientCertificate(QWebEngineClientCertificateSelection selection);

private:
    /// Shows a dialog of the page; nothing when the page may show none now (silenced by the
    /// user, or its window is closing), which answers the page at once.
    std::optional<PageDialogResult> showDialog(PageDialogRequest request);
    void askForCredentials(const QUrl &url, QAuthenticator *authenticator, const QString &proxyHost);
    /// The user closed the window while asked: no further question of the page.
    void windowClosedWhileAsked();

    InterceptingPage &_page;
    int _dialogsShown = 0;
    bool _dialogsSilenced = false;
    bool _windowClosing = false;
    bool _leaving = false;
    bool _leaveQuestionOpen = false;
    /// Sign-in questions asked in a row for each host and realm (reset once a page loads).
    struct SignInAttempts {
        int count = 0;
        QString lastUser;
    };
    QHash<QString, SignInAttempts> _signInAttempts;
    /// When the page's sign-in questions were asked in the last minute.
    QList<qint64> _recentSignInQuestions;
    /// The user chose "Stop asking": further requests for a password are cancelled until the
    /// user reloads the page.
    bool _signInStopped = false;
    bool _signInOpen = false;
};

} // namespace siteshell::platform
