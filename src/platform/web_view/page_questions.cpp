// Our questions about a page: its dialogs, the question before leaving it, and the questions for
// the user's identity (a password for a site or a proxy, and a client certificate).

#include "platform/web_view/page_questions.h"

#include "platform/ui/host_text.h"
#include "platform/web_view/intercepting_page.h"
#include "platform/web_view/user_activation.h"

#include <QAuthenticator>
#include <QCoreApplication>
#include <QPointer>
#include <QWebEngineView>

#include <utility>

namespace siteshell::platform {
namespace {

/// The engine's question before a navigation leaves a page whose `beforeunload` handler objects.
bool isLeaveQuestion(const QString &message)
{
    return message ==
           QCoreApplication::translate(
               "QWebEnginePage", "Are you sure you want to leave this page? Changes that you made may not be saved.");
}

} // namespace

PageQuestions::PageQuestions(InterceptingPage &page) : _page(page) {}

void PageQuestions::endClosing()
{
    _leaving = false;
    _windowClosing = false;
}

void PageQuestions::onLoadStarted()
{
    _dialogsShown = 0;
}

void PageQuestions::onLoadFinished(bool ok)
{
    if (ok) {
        _signInAttempts.clear();
    }
}

void PageQuestions::windowClosedWhileAsked()
{
    _windowClosing = true;
    QMetaObject::invokeMethod(&_page, &InterceptingPage::closeForcedDuringDialog, Qt::QueuedConnection);
}

std::optional<PageDialogResult> PageQuestions::showDialog(PageDialogRequest request)
{
    if (_dialogsSilenced || _windowClosing) {
        return std::nullopt;
    }
    QWebEngineView *view = QWebEngineView::forPage(&_page);
    // A page in a hidden window shows nothing (its window was closed, or is in the tray).
    if (!view || !view->window()->isVisible()) {
        return std::nullopt;
    }
    request.offerSilencing = ++_dialogsShown > 1;
    const QPointer<QWebEnginePage> alive(&_page);
    const PageDialogResult result = runPageDialog(view->window(), request);
    if (!alive) {
        return result; // gone with its window meanwhile
    }
    _dialogsSilenced = _dialogsSilenced || result.silenceFurtherDialogs;
    if (result.windowClosing) {
        // The user wants the window closed: no further dialog of the page, and no question.
        windowClosedWhileAsked();
    }
    return result;
}

void PageQuestions::javaScriptAlert(const QUrl &securityOrigin, const QString &message)
{
    showDialog({PageDialogKind::alert, securityOrigin, message});
}

bool PageQuestions::javaScriptConfirm(const QUrl &securityOrigin, const QString &message)
{
    // While the window is closing, the only question a page can ask is the one of its
    // `beforeunload` handler (the engine allows no other dialogs then).
    if (!std::exchange(_leaving, false)) {
        // A navigation away from a page with a `beforeunload` handler asks this too: a silenced
        // page, or one whose window is closing, is left without a question rather than kept.
        if ((_dialogsSilenced || _windowClosing) && isLeaveQuestion(message)) {
            return true;
        }
        const std::optional<PageDialogResult> result = showDialog({PageDialogKind::confirm, securityOrigin, message});
        return result && result->accepted;
    }
    QWebEngineView *view = QWebEngineView::forPage(&_page);
    const QPointer<QWebEnginePage> alive(&_page);
    _leaveQuestionOpen = true;
    const PageDialogResult result =
        runPageDialog(view ? view->window() : nullptr, {PageDialogKind::leave, securityOrigin});
    if (!alive) {
        return true;
    }
    _leaveQuestionOpen = false;
    if (!result.accepted) {
        Q_EMIT _page.leaveRefused();
    }
    return result.accepted;
}

bool PageQuestions::javaScriptPrompt(const QUrl &securityOrigin, const QString &message, const QString &defaultValue,
                                     QString *result)
{
    const std::optional<PageDialogResult> answer =
        showDialog({PageDialogKind::prompt, securityOrigin, message, defaultValue});
    if (!answer || !answer->accepted) {
        return false;
    }
    *result = answer->text;
    return true;
}

void PageQuestions::onSelectClientCertificate(QWebEngineClientCertificateSelection selection)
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
    QWebEngineView *view = QWebEngineView::forPage(&_page);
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

void PageQuestions::onAuthenticationRequired(const QUrl &url, QAuthenticator *authenticator)
{
    askForCredentials(url, authenticator, {});
}

void PageQuestions::onProxyAuthenticationRequired(const QUrl &url, QAuthenticator *authenticator,
                                                  const QString &proxyHost)
{
    askForCredentials(url, authenticator, proxyHost);
}

void PageQuestions::askForCredentials(const QUrl &url, QAuthenticator *authenticator, const QString &proxyHost)
{
    constexpr int kMostAttemptsInARow = 3;
    constexpr qint64 kStopAskingSpanMs = 60'000;
    const bool proxy = !proxyHost.isEmpty();
    const QString host = proxy ? proxyHost : hostText(url);
    const QString key = (proxy ? u"proxy " : u"") + host + u'\n' + authenticator->realm();
    SignInAttempts &attempts = _signInAttempts[key];
    QWebEngineView *view = QWebEngineView::forPage(&_page);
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
        const QPointer<QWebEnginePage> alive(&_page);
        _signInOpen = true;
        const SignInAnswer answer =
            runSignInDialog(view->window(), {host, authenticator->realm(), proxy, previousUser,
                                             /*offerStopAsking=*/_recentSignInQuestions.size() > 1});
        if (!alive) {
            return; // gone with its window meanwhile
        }
        _signInOpen = false;
        credentials = answer.credentials;
        if (credentials) {
            _signInAttempts[key].lastUser = credentials->user;
        }
        _signInStopped = _signInStopped || answer.stopAsking;
        if (answer.windowClosing) {
            windowClosedWhileAsked();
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
