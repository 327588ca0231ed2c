// The page's questions for the user's identity: a password for a site or a proxy, and a client
// certificate.

#include "platform/ui/host_text.h"
#include "platform/web_view/intercepting_page.h"

#include <QAuthenticator>
#include <QWebEngineView>

namespace siteshell::platform {

void InterceptingPage::onClientCertificateWanted(QWebEngineClientCertificateSelection selection)
{
    // The user's choice holds for the host for the rest of the run (in memory only).
    static QHash<QString, std::optional<QSslCertificate>> chosen;
    const QString host = selection.host().host();
    const QList<QSslCertificate> offered = selection.certificates();
    if (const auto known = chosen.constFind(host); known != chosen.cend()) {
        if (*known && offered.contains(**known)) {
            selection.select(**known);
        } else {
            selection.selectNone();
        }
        return;
    }
    QWebEngineView *view = QWebEngineView::forPage(this);
    // Nobody to ask (a window that is not shown): on without one, and nothing remembered.
    if (offered.isEmpty() || !view || !view->window()->isVisible()) {
        selection.selectNone();
        return;
    }
    chooseClientCertificate(view->window(), hostText(selection.host()), offered,
                            [selection, offered, host](std::optional<int> index, bool answered) mutable {
                                if (index) {
                                    chosen.insert(host, offered.at(*index));
                                    selection.select(offered.at(*index));
                                    return;
                                }
                                if (answered) {
                                    chosen.insert(host, std::nullopt);
                                }
                                selection.selectNone();
                            });
}

void InterceptingPage::onAuthenticationRequired(const QUrl &url, QAuthenticator *authenticator,
                                                const QString &proxyHost)
{
    constexpr int kMostAttemptsInARow = 3;
    constexpr qint64 kStopAskingSpanMs = 60'000;
    const bool proxy = !proxyHost.isEmpty();
    const QString host = proxy ? proxyHost : hostText(url);
    const QString key = (proxy ? u"proxy " : u"") + host + u'\n' + authenticator->realm();
    SignInAttempts &attempts = _signInAttempts[key];
    QWebEngineView *view = QWebEngineView::forPage(this);
    std::optional<Credentials> credentials;
    // The engine keeps what is given for the run only, in memory. One question at a time: the
    // page goes on while it is asked, and more requests meanwhile are refused.
    if (!_signInStopped && !_windowClosing && !_signInOpen && attempts.count < kMostAttemptsInARow && view &&
        view->window()->isVisible()) {
        const QString previousUser = attempts.count > 0 ? attempts.lastUser : QString();
        ++attempts.count;
        // A page that asks again and again (a new realm each time, say) can be told to stop.
        const qint64 now = UserActivation::now();
        _recentSignInQuestions.removeIf([now](qint64 asked) { return now - asked > kStopAskingSpanMs; });
        _recentSignInQuestions.append(now);
        const QPointer<InterceptingPage> self(this);
        _signInOpen = true;
        const SignInAnswer answer =
            runSignInDialog(view->window(), {host, authenticator->realm(), proxy, previousUser,
                                             /*offerStopAsking=*/_recentSignInQuestions.size() > 1});
        if (!self) {
            return; // gone with its window meanwhile
        }
        _signInOpen = false;
        credentials = answer.credentials;
        if (credentials) {
            _signInAttempts[key].lastUser = credentials->user;
        }
        _signInStopped = _signInStopped || answer.stopAsking;
        if (answer.windowClosing) {
            _windowClosing = true;
            QMetaObject::invokeMethod(this, &InterceptingPage::closeForcedDuringDialog, Qt::QueuedConnection);
        }
    }
    if (!credentials) {
        // No answer: the server's own refusal is shown.
        *authenticator = QAuthenticator();
        return;
    }
    authenticator->setUser(credentials->user);
    authenticator->setPassword(credentials->password);
}

} // namespace siteshell::platform
