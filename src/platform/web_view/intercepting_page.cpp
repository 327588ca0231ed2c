// The program's page: the engine's questions handed to the parts that answer them, and what the
// page reports in its console.

#include "platform/web_view/intercepting_page.h"

#include "platform/async/after_start_up.h"
#include "platform/web_view/page_reports.h"
#include "platform/web_view/screen_share.h"
#include "platform/web_view/spell_check.h"
#include "platform/web_view/user_input_watcher.h"
#include "platform/web_view/web_auth_question.h"

#include <QPointer>
#include <QWebEngineView>

#include <utility>

namespace siteshell::platform {

InterceptingPage::InterceptingPage(QWebEngineProfile *profile, Decide decide, QObject *parent)
    : QWebEnginePage(profile, parent),
      _navigationGate(*this, _activation, std::move(decide)),
      _questions(*this),
      _newWindowOpener(*this)
{
    connect(this, &QWebEnginePage::renderProcessTerminated, this, [this] { _hasLiveProcess = false; });
    connect(this, &QWebEnginePage::loadStarted, this, [this] {
        _hasLiveProcess = true;
        _loading = true;
        _questions.onLoadStarted();
    });
    connect(this, &QWebEnginePage::urlChanged, this, [this] {
        // The address changes during a load when the new document commits; a change outside a
        // load is a move within the same document. (A new window shows its first address before
        // its load starts: its document counts as committed once it has loaded.)
        if (_loading) {
            onDocumentCommitted();
        }
        applyPopupPermission();
    });
    connect(this, &QWebEnginePage::authenticationRequired, this,
            [this](const QUrl &url, QAuthenticator *authenticator) {
                _questions.onAuthenticationRequired(url, authenticator);
            });
    connect(this, &QWebEnginePage::proxyAuthenticationRequired, this,
            [this](const QUrl &url, QAuthenticator *authenticator, const QString &proxyHost) {
                _questions.onProxyAuthenticationRequired(url, authenticator, proxyHost);
            });
    connect(this, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        _loading = false;
        if (ok) {
            onDocumentCommitted();
        }
        _questions.onLoadFinished(ok);
        runAfterStartUp(this, [this] { setUpSpellCheckingOnce(QWebEnginePage::profile()); });
    });
    connect(this, &QWebEnginePage::selectClientCertificate, this,
            [this](QWebEngineClientCertificateSelection selection) {
                _questions.onSelectClientCertificate(std::move(selection));
            });
    // Screen capture goes through our chooser, never the engine's own default (the first screen).
    _screenShare = new ScreenShare(this, [this] { return hasUserActivation(); });
    WebAuthQuestion::askForRequestsOf(this);
}

InterceptingPage::~InterceptingPage()
{
    // A screen capture request still open is answered now, while the engine's page is whole: as a
    // child, the screen share would go after it, and its answer would reach what is already gone.
    delete std::exchange(_screenShare, nullptr);
}

void InterceptingPage::triggerAction(WebAction action, bool checked)
{
    // The user reloads the page (the page's own reload does not come this way): it may ask for a
    // password again.
    if (action == Reload || action == ReloadAndBypassCache) {
        _questions.userReloaded();
    }
    // The user's own command to save what is under the pointer: the download it starts is theirs.
    if (action == DownloadLinkToDisk || action == DownloadImageToDisk || action == DownloadMediaToDisk) {
        _activation.downloadAskedByTheUser();
    }
    QWebEnginePage::triggerAction(action, checked);
}

void InterceptingPage::downloadForTheUser(const QUrl &url)
{
    _activation.downloadAskedByTheUser();
    download(url);
}

void InterceptingPage::askToLeave()
{
    _questions.leaveAsked();
    triggerAction(RequestClose);
}

void InterceptingPage::onDocumentCommitted()
{
    // The empty page that a new window starts with is no document of its own.
    if (showsADocumentOfItsOwn()) {
        _activation.documentCommitted();
    }
}

bool InterceptingPage::showsADocumentOfItsOwn() const
{
    return !url().isEmpty() && url().scheme() != u"about";
}

void InterceptingPage::watchUserInput(QWebEngineView *view)
{
    new UserInputWatcher(view, [page = QPointer(this)] {
        if (page) {
            page->_activation.pressedInThePage();
        }
    });
}

bool InterceptingPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    const bool allowed = _navigationGate.answer(url, type, isMainFrame);
    if (isMainFrame) {
        Q_EMIT mainFrameNavigationAnswered(url, allowed);
        _newWindowOpener.onMainFrameNavigationAnswered(allowed);
    }
    return allowed;
}

void InterceptingPage::javaScriptAlert(const QUrl &securityOrigin, const QString &message)
{
    _questions.javaScriptAlert(securityOrigin, message);
}

bool InterceptingPage::javaScriptConfirm(const QUrl &securityOrigin, const QString &message)
{
    return _questions.javaScriptConfirm(securityOrigin, message);
}

bool InterceptingPage::javaScriptPrompt(const QUrl &securityOrigin, const QString &message, const QString &defaultValue,
                                        QString *result)
{
    return _questions.javaScriptPrompt(securityOrigin, message, defaultValue, result);
}

QWebEnginePage *InterceptingPage::createWindow(WebWindowType type)
{
    return _newWindowOpener.createWindow(type);
}

void InterceptingPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &message, int,
                                                const QString &)
{
    if (_screenShare->takeReport(message)) {
        return;
    }
    // Any script of any frame can write any line: only our own scripts know the run's secret.
    if (const QString &mark = documentReportMark(); message.startsWith(mark)) {
        if (const std::optional<QUrl> blocked =
                _activation.takeDocumentReport(QStringView(message).mid(mark.size()), url())) {
            Q_EMIT popupBlocked(*blocked);
        }
        return;
    }
    // Only our script in the top document knows the run's secret that follows the mark.
    if (const QString &badge = badgeReportMark(); message.startsWith(badge)) {
        onBadgeReport(message.mid(badge.size()));
    }
}

void InterceptingPage::onBadgeReport(const QString &value)
{
    bool isNumber = false;
    const int count = value.toInt(&isNumber);
    if (value == u"flag") {
        Q_EMIT appBadgeReported(BadgeCount{std::nullopt, true});
    } else if (isNumber && count >= 0) {
        Q_EMIT appBadgeReported(count == 0 ? BadgeCount{} : BadgeCount{count, false});
    }
}

} // namespace siteshell::platform
