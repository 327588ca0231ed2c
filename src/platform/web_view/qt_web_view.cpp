// The web view itself: its page in a view, its loads as the screen hears of them, its permission
// and certificate questions, and the controller's commands.

#include "platform/web_view/qt_web_view.h"

#include "platform/async/after_start_up.h"
#include "platform/async/detached.h"
#include "platform/plugins/active_implementation.h"
#include "platform/ui/host_text.h"
#include "platform/ui/message_bar.h"
#include "platform/web_view/engine_terms.h"
#include "platform/web_view/find_bar.h"
#include "platform/web_view/page_context_menu.h"
#include "platform/web_view/screen_share.h"
#include "platform/web_view/web_profile.h"

#include <QCoreApplication>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineCertificateError>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace siteshell::platform {

namespace {

/// How long the page has for its first frames before the work held back at start-up runs.
constexpr int kFirstFramesMs = 500;

/// How long after a commit a load that has not ended is taken to show its document: the engine's
/// error page for an unreachable address has loaded and been reported as a failure well within it.
constexpr int kCommitSettlesMs = 500;

} // namespace

QtWebView::QtWebView(std::optional<QUrl> initialUrl, WebViewCallbacks callbacks, QWidget *parent)
    : QWidget(parent), _callbacks(std::move(callbacks))
{
    setObjectName(QStringLiteral("webView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _view = new QWebEngineView(this);
    InterceptingPage::Decide decide;
    if (_callbacks.shouldOverrideUrlLoading) {
        decide = [this](NavigationAction action) {
            return _callbacks.shouldOverrideUrlLoading(this, std::move(action));
        };
    }
    const bool hasRules = static_cast<bool>(decide);
    _page = new InterceptingPage(persistentProfile(), std::move(decide), _view);
    if (hasRules) {
        // The windows that no page opens follow the rules of the program's page.
        InterceptingPage::setProgramRules(_page);
    }
    _view->setPage(_page);
    layout->addWidget(_view);
    _page->watchUserInput(_view);
    PageMenuActions menuActions{_callbacks.onBackRequested, _callbacks.onForwardRequested, {}, {}, {}};
    if (_callbacks.onSiteSettingsRequested) {
        menuActions.siteSettings = [this] { _callbacks.onSiteSettingsRequested(_page->url()); };
    }
    installPageMenuAndPrinting(_view, std::move(menuActions));
    connect(_page, &InterceptingPage::popupBlocked, this, &QtWebView::onPopupBlocked);
    connect(_page, &InterceptingPage::appBadgeReported, this, [this](const BadgeCount &badge) {
        if (_callbacks.onAppBadge) {
            _callbacks.onAppBadge(badge, _page->url());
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
    addShortcuts();
    startDetached(applySavedZoom(QPointer(this)));

    connect(_page, &QWebEnginePage::loadingChanged, this, &QtWebView::onLoadingChanged);
    _commitSettling.setSingleShot(true);
    _commitSettling.setInterval(kCommitSettlesMs);
    connect(&_commitSettling, &QTimer::timeout, this, [this] { tell(_load.commitSettled()); });
    connect(_page, &QWebEnginePage::urlChanged, this, &QtWebView::onUrlChanged);
    connect(_page, &InterceptingPage::mainFrameNavigationAnswered, this, &QtWebView::onMainFrameNavigationAnswered);
    connect(_page, &QWebEnginePage::certificateError, this, &QtWebView::onCertificateError);
    connect(_page, &QWebEnginePage::permissionRequested, this, &QtWebView::onPermissionRequested);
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
        // Loaded at the next turn, once the window around this view is built: the engine's first
        // tasks for the page then run at once instead of waiting behind the rest of the window's
        // construction. An address asked for meanwhile replaces it.
        _pendingFirstLoad = *initialUrl;
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (const std::optional<QUrl> url = std::exchange(_pendingFirstLoad, std::nullopt); url && !_disposed) {
                    _page->load(*url);
                }
            },
            Qt::QueuedConnection);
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
    // The request of the site's top document: "Allow" opens that window as if the page had opened
    // it in answer to a click, and lets the top documents of the page's origin (as it was when it
    // asked) open windows for the rest of the run; its frames still need a press of their own.
    constexpr qsizetype kMostHostCharacters = 48; // the bar's one line keeps the host's end
    MessageBar::showWithAction(this, u"Pop-up blocked: " + elidedHost(hostText(url), kMostHostCharacters),
                               QStringLiteral("Allow"),
                               [page = QPointer<InterceptingPage>(_page), url, asking = _page->url()] {
                                   if (page) {
                                       InterceptingPage::allowPopupsFrom(asking);
                                       page->applyPopupPermission();
                                       page->openWindowForTheUser(url);
                                   }
                               });
}

void QtWebView::onMainFrameNavigationAnswered(const QUrl &url, bool allowed)
{
    _load.answered(url, allowed);
}

void QtWebView::onUrlChanged()
{
    if (_load.addressChanged(_page->url())) {
        _commitSettling.start();
    }
}

void QtWebView::tell(const PageLoad::Reports &reports, const QWebEngineLoadingInfo *ending)
{
    for (const PageLoad::Report &report : reports) {
        switch (report.kind) {
        case PageLoad::Report::Kind::start:
            _contentVisibleReported = false;
            if (_callbacks.onLoadStart) {
                _callbacks.onLoadStart(this, addressOf(report.url));
            }
            break;
        case PageLoad::Report::Kind::stop:
            if (_callbacks.onLoadStop) {
                _callbacks.onLoadStop(this, addressOf(report.url));
            }
            break;
        case PageLoad::Report::Kind::failure:
            if (_callbacks.onReceivedError && ending) {
                _callbacks.onReceivedError(this, {report.url, true},
                                           {ending->errorCode(), ending->errorString(),
                                            failureKind(ending->errorDomain(), ending->errorCode())});
            }
            break;
        }
    }
}

void QtWebView::onLoadingChanged(const QWebEngineLoadingInfo &info)
{
    _isLoading = info.status() == QWebEngineLoadingInfo::LoadStartedStatus;
    if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
        tell(_load.started(info.url()));
        return;
    }
    // The first load's end, whatever its outcome, ends the start-up once the page has had a moment
    // to draw its first frames: what waited for it (the chrome's images, the spelling dictionaries)
    // would otherwise take this thread from them.
    QTimer::singleShot(kFirstFramesMs, this, &releaseStartUpWork);
    PageLoad::Ending ending = PageLoad::Ending::succeeded;
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
    case QWebEngineLoadingInfo::LoadSucceededStatus: break;
    case QWebEngineLoadingInfo::LoadStoppedStatus: ending = PageLoad::Ending::stopped; break;
    case QWebEngineLoadingInfo::LoadFailedStatus: {
        const WebResourceError::Kind failure = failureKind(info.errorDomain(), info.errorCode());
        const bool unreachable =
            failure == WebResourceError::Kind::network || failure == WebResourceError::Kind::certificate;
        ending = unreachable ? PageLoad::Ending::unreachable : PageLoad::Ending::failed;
        break;
    }
    }
    tell(_load.ended(ending, info.url()), &info);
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

void QtWebView::onPermissionRequested(QWebEnginePermission permission)
{
    startDetached(answerPermission(QPointer(this), std::move(permission)));
}

QCoro::Task<> QtWebView::answerPermission(QPointer<QtWebView> self, QWebEnginePermission permission)
{
    using Type = QWebEnginePermission::PermissionType;
    const Type type = permission.permissionType();
    const QUrl origin = permission.origin();
    const bool capturesTheScreen = type == Type::DesktopVideoCapture || type == Type::DesktopAudioVideoCapture;
    bool grant = false;
    try {
        if (type == Type::Unsupported) {
            // A kind of request newer than this program: nobody was asked, so nothing is allowed.
        } else if (type == Type::Geolocation) {
            if (self->_callbacks.onGeolocationPermissionsShowPrompt) {
                const GeolocationPermissionShowPromptResponse response =
                    co_await self->_callbacks.onGeolocationPermissionsShowPrompt(self, origin);
                grant = response.allow;
            }
        } else if (capturesTheScreen) {
            // The engine asks only after its chooser: only what the user chose in ours, a moment
            // ago and for this origin, is given, and only where the screen lets the origin ask.
            if (self->_page->screenShare()->takeChoice(origin) && self->_callbacks.onPermissionRequest) {
                PermissionRequest request{origin, {resourceOf(type)}, featureName(type)};
                grant = co_await self->_callbacks.onPermissionRequest(self, std::move(request)) ==
                        PermissionResponseAction::grant;
            }
            // A view that went meanwhile could not say that the screen is shared: nothing is.
            grant = grant && self;
        } else if (self->_callbacks.onPermissionRequest) {
            PermissionRequest request{origin, {resourceOf(type)}, featureName(type)};
            grant = co_await self->_callbacks.onPermissionRequest(self, std::move(request)) ==
                    PermissionResponseAction::grant;
        }
    } catch (...) {
        permission.deny(); // a decision that failed allows nothing, and the page is not left waiting
        throw;
    }
    // The profile keeps the kinds of answers it remembers for this run only (persistentProfile()).
    if (grant) {
        permission.grant();
    } else {
        permission.deny();
    }
    if (self) {
        if (grant && capturesTheScreen) {
            self->_page->screenShare()->granted(origin);
        }
        Q_EMIT self->permissionAnswered(origin, type, grant);
    }
}

QCoro::Task<> QtWebView::loadUrl(QUrl url)
{
    _pendingFirstLoad.reset();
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
