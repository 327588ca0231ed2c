#include "platform/web_view/qt_web_view.h"

#include "platform/async/detached.h"
#include "platform/folders/platform_folders.h"
#include "platform/plugins/active_implementation.h"
#include "platform/downloads/downloads.h"
#include "platform/notifications/desktop_notifications.h"
#include "platform/preferences/shared_preferences.h"
#include "platform/ui/overlays.h"
#include "platform/ui/shortcuts.h"
#include "platform/web_view/find_bar.h"
#include "platform/web_view/leave_guard.h"
#include "platform/web_view/page_context_menu.h"
#include "platform/web_view/spell_check.h"
#include "platform/web_view/page_zoom.h"
#include "platform/web_window/web_window.h"

#include <QApplication>
#include <QAuthenticator>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWebEngineCertificateError>
#include <QWebEngineClientCertificateSelection>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace siteshell::platform {
namespace {

NavigationAction::Kind kindOf(QWebEnginePage::NavigationType type)
{
    switch (type) {
    case QWebEnginePage::NavigationTypeLinkClicked: return NavigationAction::Kind::linkClicked;
    case QWebEnginePage::NavigationTypeTyped: return NavigationAction::Kind::typed;
    case QWebEnginePage::NavigationTypeFormSubmitted: return NavigationAction::Kind::formSubmitted;
    case QWebEnginePage::NavigationTypeBackForward: return NavigationAction::Kind::backForward;
    case QWebEnginePage::NavigationTypeReload: return NavigationAction::Kind::reload;
    case QWebEnginePage::NavigationTypeRedirect: return NavigationAction::Kind::redirect;
    case QWebEnginePage::NavigationTypeOther: break;
    }
    return NavigationAction::Kind::other;
}

PermissionResourceType resourceOf(QWebEnginePage::Feature feature)
{
    switch (feature) {
    case QWebEnginePage::MediaAudioCapture: return PermissionResourceType::microphone;
    case QWebEnginePage::MediaVideoCapture: return PermissionResourceType::camera;
    case QWebEnginePage::MediaAudioVideoCapture: return PermissionResourceType::cameraAndMicrophone;
    case QWebEnginePage::DesktopVideoCapture:
    case QWebEnginePage::DesktopAudioVideoCapture: return PermissionResourceType::screenCapture;
    default: return PermissionResourceType::other;
    }
}

/// What kind of failure the engine reports: the network (the site could not be reached), its
/// certificate, the server's own answer, or a load given up on purpose.
WebResourceError::Kind failureKind(QWebEngineLoadingInfo::ErrorDomain domain, int code)
{
    constexpr int kAborted = -3;        // net::ERR_ABORTED: a stop, a download, a navigation replaced
    constexpr int kEmptyResponse = -324; // net::ERR_EMPTY_RESPONSE: the server closed without answering
    // The general range holds a few connection failures too: timed out, the socket reset while it
    // connected, the network changed under the load.
    constexpr int kTimedOut = -7;
    constexpr int kSocketNotConnected = -15;
    constexpr int kNetworkChanged = -21;
    switch (domain) {
    case QWebEngineLoadingInfo::ConnectionErrorDomain:
    case QWebEngineLoadingInfo::DnsErrorDomain:
        return WebResourceError::Kind::network;
    case QWebEngineLoadingInfo::CertificateErrorDomain:
        return WebResourceError::Kind::certificate;
    case QWebEngineLoadingInfo::HttpStatusCodeDomain:
        return WebResourceError::Kind::httpStatus;
    case QWebEngineLoadingInfo::InternalErrorDomain:
        if (code == kTimedOut || code == kSocketNotConnected || code == kNetworkChanged) {
            return WebResourceError::Kind::network;
        }
        return code == kAborted ? WebResourceError::Kind::aborted : WebResourceError::Kind::other;
    case QWebEngineLoadingInfo::HttpErrorDomain:
        return code == kEmptyResponse ? WebResourceError::Kind::network : WebResourceError::Kind::other;
    case QWebEngineLoadingInfo::NoErrorDomain:
    case QWebEngineLoadingInfo::FtpErrorDomain:
        break;
    }
    return WebResourceError::Kind::other;
}

QString featureName(QWebEnginePage::Feature feature)
{
    switch (feature) {
    case QWebEnginePage::Notifications: return QStringLiteral("notifications");
    case QWebEnginePage::Geolocation: return QStringLiteral("geolocation");
    case QWebEnginePage::MediaAudioCapture: return QStringLiteral("microphone");
    case QWebEnginePage::MediaVideoCapture: return QStringLiteral("camera");
    case QWebEnginePage::MediaAudioVideoCapture: return QStringLiteral("cameraAndMicrophone");
    case QWebEnginePage::MouseLock: return QStringLiteral("mouseLock");
    case QWebEnginePage::DesktopVideoCapture:
    case QWebEnginePage::DesktopAudioVideoCapture: return QStringLiteral("screenCapture");
    }
    return QStringLiteral("other");
}

std::optional<WebUri> addressOf(const QUrl &url)
{
    return url.isEmpty() ? std::nullopt : std::optional(WebUri(url));
}

/// How long a key or mouse press counts as the user's action (the engine's own span for it).
constexpr qint64 kUserActivationMs = 5000;

/// A script of ours that every document of the program's pages gets before its own scripts run.
QWebEngineScript pageScript(const QString &name, const QString &source, bool inFrames)
{
    QWebEngineScript script;
    script.setName(name);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(inFrames);
    script.setSourceCode(source);
    return script;
}

/// Starts the console line by which a page's blocked window is reported; the engine tells the
/// program nothing of the windows its blocker refuses.
constexpr char16_t kPopupBlockedMark[] = u"\u2063siteshell:popup-blocked ";

QWebEngineScript popupReportScript()
{
    return pageScript(
        QStringLiteral("siteshell-popup-report"),
        QStringLiteral(
            "(function(){var open=window.open;window.open=function(){var w=open.apply(this,arguments);"
            "if(w===null){try{console.info('\\u2063siteshell:popup-blocked '+new URL(arguments.length&&arguments[0]!==undefined?"
            "String(arguments[0]):'about:blank',document.baseURI).href)}catch(e){}}return w;};})();"),
        /*inFrames=*/true);
}

/// The Badging API (`navigator.setAppBadge`, `clearAppBadge`) for the pages, reported by a console
/// line as blocked windows are: cheaper than a web channel object in every page.
constexpr char16_t kBadgeMark[] = u"\u2063siteshell:badge ";

QWebEngineScript badgeScript()
{
    return pageScript(
        QStringLiteral("siteshell-app-badge"),
        QStringLiteral(
            "(function(){var mark='\\u2063siteshell:badge ';"
            "navigator.setAppBadge=function(n){var c=n===undefined?'flag':String(Math.max(0,Math.floor(Number(n)||0)));"
            "console.debug(mark+c);return Promise.resolve();};"
            "navigator.clearAppBadge=function(){console.debug(mark+'0');return Promise.resolve();};})();"),
        /*inFrames=*/false);
}

QSet<QString> &popupOrigins()
{
    static QSet<QString> origins;
    return origins;
}

QString originOf(const QUrl &url)
{
    return url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
        .toString(QUrl::FullyEncoded);
}

/// Records presses of keys and mouse buttons in a web view (the engine's render widget is a
/// child made once the page renders).
class UserInputWatcher final : public QObject {
public:
    UserInputWatcher(QWebEngineView *view, std::function<void()> onInput)
        : QObject(view), _view(view), _onInput(std::move(onInput))
    {
        view->installEventFilter(this);
        for (QObject *child : view->children()) {
            if (child->isWidgetType()) {
                child->installEventFilter(this);
            }
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::ChildAdded:
            if (watched == _view) {
                if (QObject *child = static_cast<QChildEvent *>(event)->child(); child->isWidgetType()) {
                    child->installEventFilter(this);
                }
            }
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::TouchBegin:
            _onInput();
            break;
        case QEvent::KeyPress:
            if (!isModifier(static_cast<QKeyEvent *>(event)->key())) {
                _onInput();
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    static bool isModifier(int key)
    {
        return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta;
    }

    QWebEngineView *_view;
    std::function<void()> _onInput;
};

} // namespace

QString textForm(const QList<PermissionResourceType> &resources)
{
    QStringList names;
    for (const PermissionResourceType resource : resources) {
        switch (resource) {
        case PermissionResourceType::camera: names.append(QStringLiteral("PermissionResourceType.camera")); break;
        case PermissionResourceType::microphone: names.append(QStringLiteral("PermissionResourceType.microphone")); break;
        case PermissionResourceType::cameraAndMicrophone:
            names.append(QStringLiteral("PermissionResourceType.cameraAndMicrophone"));
            break;
        case PermissionResourceType::screenCapture: names.append(QStringLiteral("PermissionResourceType.screenCapture")); break;
        case PermissionResourceType::other: names.append(QStringLiteral("PermissionResourceType.other")); break;
        }
    }
    return u'[' + names.join(QStringLiteral(", ")) + u']';
}

namespace {

QPointer<QWebEngineProfile> &profileSlot()
{
    static QPointer<QWebEngineProfile> profile;
    return profile;
}

} // namespace

void releaseWebEngine()
{
    // Deleting one window may delete others (its dialogs), so each is held by a guard.
    QList<QPointer<QWidget>> windows;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        windows.append(window);
    }
    for (const QPointer<QWidget> &window : windows) {
        delete window.data();
    }
    delete profileSlot().data();
}

QWebEngineProfile *persistentProfile()
{
    QPointer<QWebEngineProfile> &profile = profileSlot();
    if (!profile) {
        // Owned by the application object, so that it outlives every page.
        const QString name = QCoreApplication::applicationName();
        profile = new QWebEngineProfile(name, QCoreApplication::instance());
        const QString folder = ActiveImplementation<PlatformFolders>::get().applicationDataFolder();
        profile->setPersistentStoragePath(folder + u"/web/storage");
        profile->setCachePath(folder + u"/web/cache");
        profile->setHttpCacheType(QWebEngineProfile::DiskHttpCache);
        profile->setPersistentCookiesPolicy(QWebEngineProfile::ForcePersistentCookies);
        // The engine's pop-up blocker: a page opens a window only in answer to the user.
        profile->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        profile->scripts()->insert(popupReportScript());
        profile->scripts()->insert(badgeScript());
        handleDownloads(profile);
        DesktopNotifications::install(profile);
    }
    return profile;
}

InterceptingPage::InterceptingPage(QWebEngineProfile *profile, Decide decide, QObject *parent)
    : QWebEnginePage(profile, parent), _decide(std::move(decide))
{
    connect(this, &QWebEnginePage::renderProcessTerminated, this, [this] { _hasLiveProcess = false; });
    connect(this, &QWebEnginePage::loadStarted, this, [this] {
        _hasLiveProcess = true;
        _dialogsShown = 0; // a new document starts with a clean slate, as in browsers
    });
    connect(this, &QWebEnginePage::urlChanged, this, &InterceptingPage::applyPopupPermission);
    connect(this, &QWebEnginePage::authenticationRequired, this,
            [this](const QUrl &url, QAuthenticator *authenticator) { onAuthenticationRequired(url, authenticator, {}); });
    connect(this, &QWebEnginePage::proxyAuthenticationRequired, this, &InterceptingPage::onAuthenticationRequired);
    connect(this, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        if (ok) {
            _signInAttempts.clear();
        }
        // The dictionaries are read once the first page is there, not on the way to it.
        static bool spellCheckingSetUp = false;
        if (!std::exchange(spellCheckingSetUp, true)) {
            setUpSpellChecking(QWebEnginePage::profile());
        }
    });
    connect(this, &QWebEnginePage::selectClientCertificate, this, &InterceptingPage::onClientCertificateWanted);
}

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
    if (offered.isEmpty() || !view) {
        selection.selectNone();
        return;
    }
    chooseClientCertificate(view->window(), host, offered, [selection, offered, host](std::optional<int> index) mutable {
        if (index) {
            chosen.insert(host, offered.at(*index));
            selection.select(offered.at(*index));
        } else {
            chosen.insert(host, std::nullopt);
            selection.selectNone();
        }
    });
}

void InterceptingPage::onAuthenticationRequired(const QUrl &url, QAuthenticator *authenticator, const QString &proxyHost)
{
    constexpr int kMostAttemptsInARow = 3;
    const bool proxy = !proxyHost.isEmpty();
    const QString host = proxy ? proxyHost : url.host();
    const QString key = (proxy ? u"proxy " : u"") + host + u'\n' + authenticator->realm();
    SignInAttempts &attempts = _signInAttempts[key];
    QWebEngineView *view = QWebEngineView::forPage(this);
    std::optional<Credentials> credentials;
    // The engine keeps what is given for the run only, in memory.
    if (attempts.count < kMostAttemptsInARow && view && view->window()->isVisible()) {
        const QString previousUser = attempts.count > 0 ? attempts.lastUser : QString();
        ++attempts.count;
        const QPointer<InterceptingPage> self(this);
        credentials = runSignInDialog(view->window(), {host, authenticator->realm(), proxy, previousUser});
        if (!self) {
            return; // gone with its window meanwhile
        }
        if (credentials) {
            _signInAttempts[key].lastUser = credentials->user;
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

void InterceptingPage::askToLeave()
{
    _leaving = true;
    triggerAction(RequestClose);
}

void InterceptingPage::endClosing()
{
    _leaving = false;
    _windowClosing = false;
}

bool InterceptingPage::hasUserActivation() const
{
    if (_lastUserInput.isValid() && _lastUserInput.elapsed() < kUserActivationMs) {
        return true;
    }
    return _opener && _opener->hasUserActivation();
}

void InterceptingPage::watchUserInput(QWebEngineView *view)
{
    new UserInputWatcher(view, [page = QPointer(this)] {
        if (page) {
            page->_lastUserInput.start();
        }
    });
}

void InterceptingPage::allowPopupsFrom(const QUrl &url)
{
    popupOrigins().insert(originOf(url));
}

void InterceptingPage::applyPopupPermission()
{
    settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, popupOrigins().contains(originOf(url())));
}

std::optional<PageDialogResult> InterceptingPage::showDialog(PageDialogRequest request)
{
    if (_dialogsSilenced || _windowClosing) {
        return std::nullopt;
    }
    QWebEngineView *view = QWebEngineView::forPage(this);
    // A page in a hidden window shows nothing (its window was closed, or is in the tray).
    if (!view || !view->window()->isVisible()) {
        return std::nullopt;
    }
    request.offerSilencing = ++_dialogsShown > 1;
    const QPointer<InterceptingPage> self(this);
    const PageDialogResult result = runPageDialog(view->window(), request);
    if (!self) {
        return result; // gone with its window meanwhile
    }
    _dialogsSilenced = _dialogsSilenced || result.silenceFurtherDialogs;
    if (result.windowClosing) {
        // The user wants the window closed: no further dialog of the page, and no question.
        _windowClosing = true;
        QMetaObject::invokeMethod(this, &InterceptingPage::closeForcedDuringDialog, Qt::QueuedConnection);
    }
    return result;
}

void InterceptingPage::javaScriptAlert(const QUrl &securityOrigin, const QString &message)
{
    showDialog({PageDialogKind::alert, securityOrigin, message});
}

bool InterceptingPage::javaScriptConfirm(const QUrl &securityOrigin, const QString &message)
{
    // While the window is closing, the only question a page can ask is the one of its
    // `beforeunload` handler (the engine allows no other dialogs then).
    if (!std::exchange(_leaving, false)) {
        const std::optional<PageDialogResult> result = showDialog({PageDialogKind::confirm, securityOrigin, message});
        return result && result->accepted;
    }
    QWebEngineView *view = QWebEngineView::forPage(this);
    const QPointer<InterceptingPage> self(this);
    _leaveQuestionOpen = true;
    const PageDialogResult result = runPageDialog(view ? view->window() : nullptr, {PageDialogKind::leave, securityOrigin});
    if (!self) {
        return true;
    }
    _leaveQuestionOpen = false;
    if (!result.accepted) {
        Q_EMIT leaveRefused();
    }
    return result.accepted;
}

bool InterceptingPage::javaScriptPrompt(const QUrl &securityOrigin, const QString &message, const QString &defaultValue,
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

void InterceptingPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &message, int,
                                                const QString &)
{
    const QStringView mark(kPopupBlockedMark);
    if (message.startsWith(mark)) {
        const QUrl blocked(message.mid(mark.size()), QUrl::StrictMode);
        if (blocked.isValid()) {
            Q_EMIT popupBlocked(blocked);
        }
        return;
    }
    const QStringView badge(kBadgeMark);
    if (message.startsWith(badge)) {
        const QString value = message.mid(badge.size());
        bool isNumber = false;
        const int count = value.toInt(&isNumber);
        if (value == u"flag") {
            Q_EMIT appBadgeReported(BadgeCount{std::nullopt, true});
        } else if (isNumber && count >= 0) {
            Q_EMIT appBadgeReported(count == 0 ? BadgeCount{} : BadgeCount{count, false});
        }
    }
}

bool InterceptingPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    const bool allowed = [&] {
        if (!_decide || _approved.remove(url.toString())) {
            return true;
        }
        NavigationAction action{addressOf(url), isMainFrame, kindOf(type), hasUserActivation()};
        auto pending = std::make_shared<PendingDecision>();
        // Runs the decision up to its first suspension: a decision that needs no waiting is known now.
        startDetached(resolve(QPointer(this), _decide(std::move(action)), pending, url, isMainFrame));
        if (pending->allow) {
            return *pending->allow;
        }
        pending->callerWaiting = false;
        return false;
    }();
    if (isMainFrame) {
        Q_EMIT mainFrameNavigationAnswered(url, allowed);
        // A new window appears only for an address that stays in the program; for any other it
        // is never shown (the decision has handed the address to the operating system).
        if (WebWindow *window = _pendingWindow) {
            _pendingWindow.clear();
            if (allowed) {
                window->showOnceItHasAPage();
            } else {
                window->deleteLater();
            }
        }
    }
    return allowed;
}

QCoro::Task<NavigationActionPolicy> InterceptingPage::decideThroughOpener(QPointer<InterceptingPage> opener,
                                                                        NavigationAction action)
{
    // An empty page that the opener writes into stays in the new window, and so does content
    // that the opener made itself (a receipt as a data: or blob: PDF, shown by the engine).
    if (action.url && (action.url->toString() == u"about:blank" || action.url->scheme() == u"data" ||
                       action.url->scheme() == u"blob")) {
        co_return NavigationActionPolicy::allow;
    }
    if (opener && opener->_decide) {
        co_return co_await opener->_decide(std::move(action));
    }
    // The opener is gone: web addresses stay, nothing else is handed anywhere.
    const QString scheme = action.url ? action.url->scheme() : QString();
    co_return !action.url || scheme == u"http" || scheme == u"https" ? NavigationActionPolicy::allow
                                                                     : NavigationActionPolicy::cancel;
}

QWebEnginePage *InterceptingPage::createWindow(WebWindowType)
{
    Decide decide;
    if (_decide) {
        decide = [opener = QPointer(this)](NavigationAction action) { return decideThroughOpener(opener, std::move(action)); };
    }
    auto *page = new InterceptingPage(profile(), std::move(decide), nullptr);
    page->_opener = this;
    WebWindow *window = WebWindow::adopt(page);
    page->_pendingWindow = window;
    // A window that is never navigated is never shown; it goes with its opener or after a while.
    const auto dropIfUnused = [window = QPointer<WebWindow>(window)] {
        if (window && !window->isVisible()) {
            window->deleteLater();
        }
    };
    connect(this, &QObject::destroyed, window, dropIfUnused);
    constexpr int kUnusedWindowMs = 20'000;
    QTimer::singleShot(kUnusedWindowMs, window, dropIfUnused);
    return page;
}

QCoro::Task<> InterceptingPage::resolve(QPointer<InterceptingPage> page, QCoro::Task<NavigationActionPolicy> decision,
                                        std::shared_ptr<PendingDecision> pending, QUrl url, bool isMainFrame)
{
    const NavigationActionPolicy policy = co_await std::move(decision);
    const bool allow = policy == NavigationActionPolicy::allow;
    if (pending->callerWaiting) {
        pending->allow = allow;
        co_return;
    }
    // Held back and now allowed: issue it again. A sub-frame navigation cannot be re-issued from
    // here, so it stays cancelled.
    if (allow && page && isMainFrame) {
        page->_approved.insert(url.toString());
        page->load(url);
    }
}

QtWebView::QtWebView(std::optional<QUrl> initialUrl, WebViewCallbacks callbacks, QWidget *parent)
    : QWidget(parent), _callbacks(std::move(callbacks))
{
    setObjectName(QStringLiteral("webView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _view = new QWebEngineView(this);
    InterceptingPage::Decide decide;
    if (_callbacks.shouldOverrideUrlLoading) {
        decide = [this](NavigationAction action) { return _callbacks.shouldOverrideUrlLoading(this, std::move(action)); };
    }
    _page = new InterceptingPage(persistentProfile(), std::move(decide), _view);
    _view->setPage(_page);
    layout->addWidget(_view);
    _page->watchUserInput(_view);
    installPageMenuAndPrinting(_view, {_callbacks.onBackRequested, _callbacks.onForwardRequested, {}, {}});
    connect(_page, &InterceptingPage::popupBlocked, this, &QtWebView::onPopupBlocked);
    connect(_page, &InterceptingPage::appBadgeReported, this, [this](const BadgeCount &badge) {
        if (_callbacks.onAppBadge) {
            _callbacks.onAppBadge(badge);
        }
    });
    connect(_page, &QWebEnginePage::titleChanged, this, [this](const QString &title) {
        // A loading page's title is read when its load ends.
        if (!_isLoading && _callbacks.onTitleChanged) {
            _callbacks.onTitleChanged(title);
        }
    });
    // Ctrl with the wheel zooms: watched on the engine's render widget, made once the page renders.
    _view->installEventFilter(this);
    _findBar = new FindBar(_page, this);
    addShortcuts();
    startDetached(applySavedZoom(QPointer(this)));

    connect(_page, &QWebEnginePage::loadingChanged, this, &QtWebView::onLoadingChanged);
    connect(_page, &QWebEnginePage::urlChanged, this, &QtWebView::onUrlChanged);
    connect(_page, &InterceptingPage::mainFrameNavigationAnswered, this, &QtWebView::onMainFrameNavigationAnswered);
    connect(_page, &QWebEnginePage::certificateError, this, &QtWebView::onCertificateError);
    connect(_page, &QWebEnginePage::featurePermissionRequested, this, &QtWebView::onFeaturePermissionRequested);
    // Video players and the like may take the whole screen; Escape brings the window back.
    _page->settings()->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, true);
    connect(_page, &QWebEnginePage::fullScreenRequested, this, &QtWebView::onFullScreenRequested);
    connect(_page, &QWebEnginePage::renderProcessTerminated, this, &QtWebView::onRenderProcessTerminated);

    connect(_page, &QWebEnginePage::contentsSizeChanged, this, [this](const QSizeF &size) {
        if (!_contentVisibleReported && !size.isEmpty() && _callbacks.onPageCommitVisible) {
            _contentVisibleReported = true;
            _callbacks.onPageCommitVisible(this, addressOf(_page->url()));
        }
    });

    if (_callbacks.onWebViewCreated) {
        _callbacks.onWebViewCreated(this);
    }
    if (initialUrl && !initialUrl->isEmpty()) {
        _page->load(*initialUrl);
    }
}

QtWebView::~QtWebView()
{
    // The page outlives this object's own part (it is deleted with the child widgets); nothing
    // it signals while it goes may reach this half-destroyed view.
    _page->disconnect(this);
    QCoreApplication::instance()->removeEventFilter(this);
}

void QtWebView::onPopupBlocked(const QUrl &url)
{
    MessageBar::showWithAction(this, QStringLiteral("Pop-up blocked"), QStringLiteral("Allow"),
                               [page = QPointer<InterceptingPage>(_page), url] {
                                   if (page) {
                                       InterceptingPage::allowPopupsFrom(page->url());
                                       page->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
                                   }
                                   WebWindow::open(url);
                               });
}

void QtWebView::reportLoadStart(const QUrl &url)
{
    _contentVisibleReported = false;
    if (_callbacks.onLoadStart) {
        _callbacks.onLoadStart(this, addressOf(url));
    }
}

void QtWebView::onMainFrameNavigationAnswered(const QUrl &url, bool allowed)
{
    if (_undecidedStart != url) {
        return;
    }
    _undecidedStart.reset();
    if (allowed) {
        reportLoadStartOnceItIsAPage(url);
    } else {
        _refusedLoad = url;
    }
}

void QtWebView::reportLoadStartOnceItIsAPage(const QUrl &url)
{
    // A navigation may turn out to be a download, which never shows as the page. It is a page
    // once the page's address becomes its address (or already is, as on reloading; but the
    // engine's error page for an address is not that page: trying it again reports its start
    // only once it loads).
    if (_page->url() == url && !_showsErrorPage) {
        reportLoadStart(url);
    } else {
        _uncommittedStart = url;
    }
}

void QtWebView::onUrlChanged()
{
    if (!_uncommittedStart) {
        return;
    }
    // The engine shows its error page for an address that could not be loaded under that
    // address, and says that the load failed only just after: the start is reported a turn
    // later, and not at all when the load failed for want of a connection.
    _committedStart = std::exchange(_uncommittedStart, std::nullopt);
    QMetaObject::invokeMethod(this, &QtWebView::reportCommittedStart, Qt::QueuedConnection);
}

void QtWebView::reportCommittedStart()
{
    if (_committedStart) {
        _showsErrorPage = false;
        reportLoadStart(*std::exchange(_committedStart, std::nullopt));
    }
}

void QtWebView::onLoadingChanged(const QWebEngineLoadingInfo &info)
{
    const std::optional<WebUri> url = addressOf(info.url());
    _isLoading = info.status() == QWebEngineLoadingInfo::LoadStartedStatus;
    if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
        _refusedLoad.reset();
        _uncommittedStart.reset();
        reportCommittedStart();
        if (_callbacks.shouldOverrideUrlLoading) {
            _undecidedStart = info.url();
        } else {
            reportLoadStartOnceItIsAPage(info.url());
        }
        return;
    }
    const WebResourceError::Kind failure = info.status() == QWebEngineLoadingInfo::LoadFailedStatus
                                               ? failureKind(info.errorDomain(), info.errorCode())
                                               : WebResourceError::Kind::other;
    const bool unreachable = info.status() == QWebEngineLoadingInfo::LoadFailedStatus &&
                             (failure == WebResourceError::Kind::network || failure == WebResourceError::Kind::certificate);
    // Could not be reached: the engine's error page is no page of the site.
    if (unreachable) {
        _committedStart.reset();
        _uncommittedStart.reset();
        _undecidedStart.reset();
        _showsErrorPage = true;
    }
    reportCommittedStart();
    // Stopped before its address was ever shown: a download, or a navigation given up.
    if (info.status() == QWebEngineLoadingInfo::LoadStoppedStatus && (_uncommittedStart || _undecidedStart)) {
        _uncommittedStart.reset();
        _undecidedStart.reset();
        return;
    }
    // The end of a load the engine never asked about, or whose address never changed, still
    // reports its start first.
    if (const std::optional<QUrl> start = _undecidedStart ? _undecidedStart : _uncommittedStart) {
        _undecidedStart.reset();
        _uncommittedStart.reset();
        reportLoadStart(*start);
    }
    if (_refusedLoad == info.url()) {
        _refusedLoad.reset();
        return;
    }
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
        break;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
        _showsErrorPage = false;
        if (_callbacks.onLoadStop) {
            _callbacks.onLoadStop(this, url);
        }
        break;
    case QWebEngineLoadingInfo::LoadFailedStatus:
        if (_callbacks.onReceivedError) {
            _callbacks.onReceivedError(this, {info.url(), true}, {info.errorCode(), info.errorString(), failure});
        }
        break;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
        break;
    }
}

void QtWebView::onCertificateError(const QWebEngineCertificateError &error)
{
    if (!_callbacks.onReceivedServerTrustAuthRequest) {
        return; // the engine refuses the certificate by default
    }
    QWebEngineCertificateError deferred = error;
    deferred.defer();
    startDetached(answerCertificate(QPointer(this), deferred));
}

QCoro::Task<> QtWebView::answerCertificate(QPointer<QtWebView> self, QWebEngineCertificateError error)
{
    ServerTrustChallenge challenge{error.url(), error.description()};
    ServerTrustAuthResponseAction action = ServerTrustAuthResponseAction::cancel;
    try {
        action = co_await self->_callbacks.onReceivedServerTrustAuthRequest(self, std::move(challenge));
    } catch (...) {
        error.rejectCertificate();
        throw;
    }
    if (action == ServerTrustAuthResponseAction::proceed && self) {
        error.acceptCertificate();
    } else {
        error.rejectCertificate();
    }
}

void QtWebView::onFullScreenRequested(QWebEngineFullScreenRequest request)
{
    request.accept();
    _pageIsFullScreen = request.toggleOn();
    QWidget *top = window();
    if (request.toggleOn()) {
        _stateBeforeFullScreen = top->windowState();
        top->setWindowState(_stateBeforeFullScreen | Qt::WindowFullScreen);
    } else {
        top->setWindowState(_stateBeforeFullScreen);
    }
    // Escape reaches the page's renderer first, so it is watched for at the application.
    if (request.toggleOn()) {
        QCoreApplication::instance()->installEventFilter(this);
    } else {
        QCoreApplication::instance()->removeEventFilter(this);
    }
    if (_callbacks.onFullScreenChanged) {
        _callbacks.onFullScreenChanged(request.toggleOn());
    }
}

void QtWebView::onRenderProcessTerminated(QWebEnginePage::RenderProcessTerminationStatus status)
{
    if (status == QWebEnginePage::NormalTerminationStatus || _disposed) {
        return;
    }
    constexpr qint64 kCrashLoopWindowMs = 30'000;
    const bool crashedJustBefore = _sinceLastCrash.isValid() && _sinceLastCrash.elapsed() < kCrashLoopWindowMs;
    _sinceLastCrash.start();
    if (!crashedJustBefore) {
        // Reload once by itself; a page that dies again soon waits for the user, so it cannot loop.
        _page->triggerAction(QWebEnginePage::Reload);
        MessageBar::show(this, QStringLiteral("The page stopped working and was reloaded"));
        return;
    }
    MessageBar::showWithAction(this, QStringLiteral("The page stopped working"), QStringLiteral("Reload"),
                               [page = QPointer<QWebEnginePage>(_page)] {
                                   if (page) {
                                       page->triggerAction(QWebEnginePage::Reload);
                                   }
                               });
}

void QtWebView::addShortcuts()
{
    // Anywhere in the window: the user may have clicked the chrome around the page last.
    addShortcut(
        this, {QKeySequence::Find},
        [this] {
            placeFindBar();
            _findBar->open();
        },
        Qt::WindowShortcut);
    addShortcut(this, {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal), QKeySequence::ZoomIn},
                [this] { changeZoom(1); }, Qt::WindowShortcut);
    addShortcut(this, {QKeySequence(Qt::CTRL | Qt::Key_Minus), QKeySequence::ZoomOut}, [this] { changeZoom(-1); },
                Qt::WindowShortcut);
    addShortcut(this, {QKeySequence(Qt::CTRL | Qt::Key_0)}, [this] { changeZoom(0); }, Qt::WindowShortcut);
}

void QtWebView::changeZoom(int direction)
{
    if (_disposed) {
        return;
    }
    const double factor = direction == 0 ? 1.0 : nextZoomFactor(_page->zoomFactor(), direction);
    _page->setZoomFactor(factor);
    MessageBar::show(this, u"Zoom " + QString::number(qRound(factor * 100)) + u'%');
    startDetached(rememberZoom(factor));
}

QCoro::Task<> QtWebView::applySavedZoom(QPointer<QtWebView> self)
{
    const std::shared_ptr<SharedPreferences> preferences = co_await SharedPreferences::getInstance();
    const std::optional<double> saved = preferences->getDouble(kPageZoomPreference);
    if (saved && self && !self->_disposed) {
        self->_page->setZoomFactor(validZoomFactor(*saved));
    }
}

QCoro::Task<> QtWebView::rememberZoom(double factor)
{
    const std::shared_ptr<SharedPreferences> preferences = co_await SharedPreferences::getInstance();
    co_await preferences->setDouble(kPageZoomPreference, factor);
}

void QtWebView::placeFindBar()
{
    _findBar->move(width() - _findBar->width() - 16, 8);
}

void QtWebView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeFindBar();
}

void QtWebView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (_guardedWindow != window()) {
        _guardedWindow = window();
        LeaveGuard::watch(window(), _page, LeaveGuard::PageMayClose::onlyWhenAsked);
    }
}

bool QtWebView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _view && event->type() == QEvent::ChildAdded) {
        if (auto *child = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child())) {
            child->installEventFilter(this);
        }
    }
    if (event->type() == QEvent::Wheel && watched != _view && watched->parent() == _view) {
        const auto *wheel = static_cast<QWheelEvent *>(event);
        if (wheel->modifiers().testFlag(Qt::ControlModifier)) {
            if (const int delta = wheel->angleDelta().y(); delta != 0) {
                changeZoom(delta > 0 ? 1 : -1);
            }
            return true;
        }
    }
    // Escape belongs to the page, except that it ends the page's full screen.
    if (_pageIsFullScreen && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        auto *target = qobject_cast<QWidget *>(watched);
        if (target && target->window() == window()) {
            _page->triggerAction(QWebEnginePage::ExitFullScreen);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void QtWebView::onFeaturePermissionRequested(const QUrl &origin, QWebEnginePage::Feature feature)
{
    startDetached(answerPermission(QPointer(this), origin, feature));
}

QCoro::Task<> QtWebView::answerPermission(QPointer<QtWebView> self, QUrl origin, QWebEnginePage::Feature feature)
{
    bool grant = false;
    if (feature == QWebEnginePage::Geolocation) {
        if (self->_callbacks.onGeolocationPermissionsShowPrompt) {
            const GeolocationPermissionShowPromptResponse response =
                co_await self->_callbacks.onGeolocationPermissionsShowPrompt(self, origin);
            grant = response.allow;
        }
    } else if (self->_callbacks.onPermissionRequest) {
        PermissionRequest request{origin, {resourceOf(feature)}, featureName(feature)};
        grant = co_await self->_callbacks.onPermissionRequest(self, std::move(request)) == PermissionResponseAction::grant;
    }
    if (self && self->_page) {
        self->_page->setFeaturePermission(origin, feature,
                                          grant ? QWebEnginePage::PermissionGrantedByUser
                                                : QWebEnginePage::PermissionDeniedByUser);
        Q_EMIT self->permissionAnswered(origin, feature, grant);
    }
}

QCoro::Task<> QtWebView::loadUrl(QUrl url)
{
    if (!_disposed) {
        _page->load(url);
    }
    co_return;
}

QCoro::Task<> QtWebView::reload()
{
    if (!_disposed) {
        _page->triggerAction(QWebEnginePage::Reload);
    }
    co_return;
}

QCoro::Task<> QtWebView::goBack()
{
    if (!_disposed) {
        _page->triggerAction(QWebEnginePage::Back);
    }
    co_return;
}

QCoro::Task<> QtWebView::goForward()
{
    if (!_disposed) {
        _page->triggerAction(QWebEnginePage::Forward);
    }
    co_return;
}

QCoro::Task<bool> QtWebView::canGoBack()
{
    co_return !_disposed && _page->history()->canGoBack();
}

QCoro::Task<bool> QtWebView::canGoForward()
{
    co_return !_disposed && _page->history()->canGoForward();
}

QCoro::Task<std::optional<QString>> QtWebView::getTitle()
{
    const QString title = _disposed ? QString() : _page->title();
    co_return title.isEmpty() ? std::nullopt : std::optional(title);
}

void QtWebView::dispose()
{
    // Stopping a page that never started loading would make the engine set the page up first,
    // which must not happen while the window is being torn down.
    if (!_disposed && _isLoading) {
        _page->triggerAction(QWebEnginePage::Stop);
    }
    _disposed = true;
}

namespace {

class QtWebViewPlatform final : public WebViewPlatform {
public:
    QWidget *createWebView(std::optional<QUrl> initialUrl, WebViewCallbacks callbacks, QWidget *parent) override
    {
        return new QtWebView(std::move(initialUrl), std::move(callbacks), parent);
    }
};

} // namespace

void registerWebViewPlatform()
{
    // Qt WebEngine shares its OpenGL contexts with the widgets; this must be set before the
    // application object exists, which is when plug-ins are registered.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    ActiveImplementation<WebViewPlatform>::install(std::make_shared<QtWebViewPlatform>());
}

} // namespace siteshell::platform
