/*
 * Builds the site's screen and keeps its chrome in step with three sources: the address in
 * WebviewBloc, the configuration in WebviewHeaderBloc and the callbacks of the web view. They
 * write shared fields such as _currentUrl, _currentTitle, _isLoaded and _presentation, and
 * redraw() then brings the header, drawer, bottom bar and out-of-site line up to date from those
 * fields. Addresses travel both ways: a changed bloc address is loaded into the page, and the
 * page's load starts and stops go back to the bloc as events. Navigations and permission requests
 * are handed on to PageRequestsController. Until a first configuration has been mapped, redraw()
 * does nothing.
 */
#include "features/webview/presentation/webview_widget.h"

#include "build_settings.h"
#include "core/mappr.h"
#include "features/admob/presentation/admob_widget_stub.h"
#include "features/bottom_navigation_bar/presentation/app_bottom_navigation_bar.h"
#include "features/popup_menu/presentation/popup_menu_drawer.h"
#include "features/privacy_policy_screen/presentation/privacy_consent_banner.h"
#include "features/webview/domain/home_address.h"
#include "features/webview/domain/site_origins.h"
#include "features/webview/domain/webview_bloc.h"
#include "features/webview/presentation/page_requests_controller.h"
#include "features/webview/presentation/web_view_area.h"
#include "features/webview_header/domain/webview_header_bloc.h"
#include "features/webview_header/presentation/webview_header_widget.h"
#include "platform/async/detached.h"
#include "platform/async/later_turn.h"
#include "platform/console.h"
#include "platform/plugins/active_implementation.h"
#include "platform/state/state_holder_scope.h"
#include "platform/ui/covered_page.h"
#include "platform/ui/page_frame.h"
#include "platform/ui/progress_indicator.h"
#include "platform/ui/shortcuts.h"
#include "platform/ui/text_button.h"
#include "platform/ui/theme.h"
#include "platform/web_view/offline_view.h"
#include "platform/web_view/page_reports.h"
#include "platform/web_view/unreachable_sentence.h"
#include "platform/web_window/origin_line.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace siteshell {
namespace {

QString textOf(const std::optional<QUrl> &url)
{
    return url ? platform::addressText(*url) : QString();
}

} // namespace

// Order matters here: the chrome widgets exist before the web view, whose callbacks may call
// redraw(), and both blocs are connected only once everything their slots touch has been made.
WebviewWidget::WebviewWidget(std::shared_ptr<IPermissionsService> permissionsService, QWidget *parent)
    : QWidget(parent), _pageRequests(new PageRequestsController(std::move(permissionsService), this))
{
    setObjectName(QStringLiteral("webviewScreen"));
    initState();

    // The page frame holds the bottom bar, which frames the content column: the header bar
    // above the advertising slot around the web view area.
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Made without a parent, like the other widgets of this column; the layouts and containers
    // they are put into take them over.
    _frame = new platform::PageFrame;
    outer->addWidget(_frame);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("contentColumn"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    _contentColumn = column;
    _header = new AppHeaderWidget;
    // Stays hidden until redraw() finds a configuration that asks for a header.
    _header->hide();
    column->addWidget(_header);
    _webViewArea = new WebViewArea;
    _webViewArea->setObjectName(QStringLiteral("webViewArea"));
    // The stretch of 1 gives this slot all the height that the header leaves over.
    column->addWidget(new AdmobWidget(_webViewArea), 1);
    _bottomBar = new AppBottomNavigationBar(content);
    _frame->setBody(_bottomBar);

    _loadingIndicator = new platform::CircularProgressIndicator(_webViewArea);
    const std::shared_ptr<WebviewBloc> bloc = _webviewBloc();
    // Remembers the address that the web view starts with, so that a later state with the same
    // address does not load it a second time.
    _lastBlocUrl = bloc->state().url;
    createWebView(bloc->state().url);
    _webViewArea->addOverlay(_webView, OverlaySlot::fill);
    _webViewArea->addOverlay(_loadingIndicator, OverlaySlot::centred);
    // The indicator was made before the web view, so as the older sibling it would lie beneath the
    // page without this.
    _loadingIndicator->raise();
    auto *banner = new PrivacyConsentBanner(_webViewArea); // the top layer; it decides itself whether it shows
    _webViewArea->addOverlay(banner, OverlaySlot::placesItself);
    // The page leaves out what the banner and the "More" sheet hide: its frames repaint neither.
    platform::CoveredPage *coveredPage = platform::CoveredPage::of(_webView);
    coveredPage->addCover(banner, platform::CoverShape::roundedRectangle, PrivacyConsentBanner::kCornerRadius);
    coveredPage->addCover(_bottomBar->overflowSheet(), platform::CoverShape::roundedTop,
                          AppBottomNavigationBar::kSheetCornerRadius);
    addShortcuts();

    connect(bloc.get(), &platform::StateHolderBase::stateChanged, this, &WebviewWidget::onWebviewState);
    _headerBloc = platform::lookUpStateHolder<WebviewHeaderBloc>(this);
    // Only a state change counts as configured, not the direct call of onHeaderState() below,
    // because the state found at construction may still be the default, empty configuration. The
    // flag is set even when the mapping fails, so a colour that does not parse cannot hold back
    // readyToShow().
    connect(_headerBloc.get(), &platform::StateHolderBase::stateChanged, this, [this] {
        onHeaderState();
        _chromeConfigured = true;
        noteReadiness();
    });
    // Maps the state that is already there; without this, _presentation would stay null and
    // redraw() would return early until the first state change.
    onHeaderState();
}

// The controller is disposed in the destructor's body, while the members that its callbacks use
// still exist; the child widgets are deleted later, by the base class. It is null if the web view
// never reported its creation.
WebviewWidget::~WebviewWidget()
{
    if (_controller) {
        _controller->dispose();
    }
}

void WebviewWidget::addShortcuts()
{
    // The same actions as the header's arrows and sheet rows, with the browser's keys.
    using platform::addShortcut;
    addShortcut(this, {QKeySequence(Qt::ALT | Qt::Key_Left), QKeySequence::Back},
                [this] { platform::startDetached(_onBackPressed()); });
    addShortcut(this, {QKeySequence(Qt::ALT | Qt::Key_Right), QKeySequence::Forward},
                [this] { platform::startDetached(_onForwardPressed()); });
    addShortcut(this, {QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_R)},
                [this] { platform::startDetached(onReloadPressed()); });
    // The address is read when the keys are pressed, not when the shortcut is added, so it is the
    // one shown at that moment.
    addShortcut(this, {QKeySequence(Qt::CTRL | Qt::Key_L)}, [this] { copyUrlToClipboard(this, _currentUrl); });
    // The exclusive or flips the full-screen bit alone: a maximised window (2) becomes 6 and
    // returns to 2, so it is maximised again afterwards. This is the window's own state;
    // _isFullScreen follows only the page's.
    addShortcut(this, {QKeySequence(Qt::Key_F11)},
                [this] { window()->setWindowState(window()->windowState() ^ Qt::WindowFullScreen); });
    addShortcut(this, {QKeySequence(kSiteSettingsKeys)}, [this] { Q_EMIT siteSettingsRequested(QUrl(_currentUrl)); });
}

std::shared_ptr<WebviewBloc> WebviewWidget::_webviewBloc()
{
    return platform::lookUpStateHolder<WebviewBloc>(this);
}

void WebviewWidget::initState()
{
    // Without an address the current address is the empty text, which the chrome treats as none.
    _currentUrl = textOf(_webviewBloc()->state().url);
}

// Fills in the callbacks first and hands them over with the address in one call, so none of them
// can be missed while the web view starts up.
void WebviewWidget::createWebView(const std::optional<QUrl> &initialUrl)
{
    platform::WebViewCallbacks callbacks;
    callbacks.onWebViewCreated = [this](platform::WebViewController *controller) {
        // _controller is null until this runs, so code that uses the member has to test it first.
        _controller = controller;
        redraw();
    };
    callbacks.onLoadStart = [this](platform::WebViewController *controller, std::optional<platform::WebUri> url) {
        platform::startDetached(_onLoadStart(controller, std::move(url)));
    };
    callbacks.onLoadStop = [this](platform::WebViewController *controller, std::optional<platform::WebUri> url) {
        markLoaded();
        if (_offlineView) {
            _offlineView->pageLoaded();
        }
        _webviewBloc()->add(OnLoadStopped{std::move(url)});
        // At a load start the engine still has the previous page's title; read it again now that
        // the page is there, so the header does not keep showing the title of the page before.
        platform::startDetached(refreshTitle(controller));
    };
    callbacks.onReceivedError = [this](platform::WebViewController *, platform::WebResourceRequest request,
                                       platform::WebResourceError error) { onLoadFailed(request, error); };
    callbacks.onPageCommitVisible = [this](platform::WebViewController *, std::optional<platform::WebUri>) {
        markLoaded();
    };
    // Whatever the challenge, it is logged and answered with cancel; nothing here lets the user
    // carry on past it.
    callbacks.onReceivedServerTrustAuthRequest = [](platform::WebViewController *,
                                                    platform::ServerTrustChallenge challenge) {
        platform::printLine(u"onReceivedServerTrustAuthRequest: " + challenge.toString());
        return platform::completeLater(platform::ServerTrustAuthResponseAction::cancel);
    };
    callbacks.onPermissionRequest = [this](platform::WebViewController *, platform::PermissionRequest request) {
        return _onWebViewPermissionRequest(std::move(request));
    };
    callbacks.onGeolocationPermissionsShowPrompt = [this](platform::WebViewController *, QUrl origin) {
        return _onGeolocationPermissionsShowPrompt(std::move(origin));
    };
    callbacks.onSiteSettingsRequested = [this](const QUrl &page) { Q_EMIT siteSettingsRequested(page); };
    callbacks.onBackRequested = [this] { platform::startDetached(_onBackPressed()); };
    callbacks.onForwardRequested = [this] { platform::startDetached(_onForwardPressed()); };
    callbacks.onAppBadge = [this](platform::BadgeCount badge, const QUrl &pageUrl) {
        _pageRequests->onAppBadge(badge, pageUrl);
    };
    // The header and the badge follow a title that the page's script changes (a count of unread
    // mail, say), not only the title a page has when it has loaded.
    callbacks.onTitleChanged = [this](const QString &title) { showTitle(title); };
    callbacks.onFullScreenChanged = [this](bool fullScreen) {
        // The page alone: the chrome hides while it is full screen and comes back as it was.
        _isFullScreen = fullScreen;
        redraw();
    };
    callbacks.shouldOverrideUrlLoading = [this](platform::WebViewController *controller,
                                                platform::NavigationAction action) {
        return _shouldOverrideUrlLoading(controller, std::move(action));
    };
    // A request with only the address set; an empty address loads nothing.
    std::optional<QUrl> initial = initialUrl && !initialUrl->isEmpty() ? initialUrl : std::nullopt;
    // Stays false for a start without an address, which keeps isReadyToShow() false until
    // onWebviewState() loads the first one.
    _requestedAPage = initial.has_value();
    _webView = platform::ActiveImplementation<platform::WebViewPlatform>::get().createWebView(
        std::move(initial), std::move(callbacks), _webViewArea);
}

// Called from both sides that can complete readiness, the configuration and the first address,
// since either may come last. The exchange is reached only when both are there and returns the old
// flag: false the first time, which emits the signal, and true from then on, so it is emitted at
// most once.
void WebviewWidget::noteReadiness()
{
    if (isReadyToShow() && !std::exchange(_readinessReported, true)) {
        Q_EMIT readyToShow();
    }
}

void WebviewWidget::onWebviewState()
{
    const std::optional<QUrl> url = _webviewBloc()->state().url;
    // States that leave the address as it was only redraw; loading on each of them would start the
    // page again.
    if (url != _lastBlocUrl) {
        _lastBlocUrl = url;
        const QString text = textOf(url);
        if (!text.isEmpty() && _controller) {
            platform::startDetached(_controller->loadUrl(*url));
            _requestedAPage = true;
            noteReadiness();
        }
        // Also reached when the address is cleared: nothing is loaded then, but the chrome's text
        // becomes empty.
        _currentUrl = text;
    }
    redraw();
}

void WebviewWidget::onHeaderState()
{
    try {
        _presentation = Mappr().convert<Config, PConfig>(_headerBloc->state().config);
    } catch (...) {
        // A colour that does not parse keeps the chrome as it was; the build refuses such a
        // document, so this only happens with a document checked by nothing.
        platform::reportUnhandledError(std::current_exception());
        // The site rules, the drawer and the bottom bar keep their earlier values too. If the very
        // first mapping fails, _presentation stays null and the chrome remains undrawn.
        return;
    }
    // Must come before the document rule below, which takes its own copy of the new origins, and
    // before redraw(), which asks isSitePage() about the current page. A configuration without
    // permissions gives an empty list.
    _pageRequests->setSiteRules(_presentation->permissions ? *_presentation->permissions : QList<AppPermission>(),
                                siteOrigins(_headerBloc->state().config, homeAddress()));
    // The pages' reports of blocked pop-ups and of sign-in windows are taken from the site's own
    // top documents only, which the platform's page does not know.
    platform::setSiteDocumentRule(
        [origins = _pageRequests->siteOrigins()](const QUrl &url) { return isSiteOrigin(url, origins); });
    const bool popupSwitch =
        _presentation->navPopupMenus && _presentation->navPopupMenus->enable_popup_menus.value_or(false);
    const bool headerSwitch = _presentation->design && _presentation->design->show_app_header.value_or(false);
    // Popup menus bring the header with them, because its menu button is what opens the drawer:
    // with show_app_header off and enable_popup_menus on, both the header and the drawer are
    // there.
    _showsHeader = headerSwitch || popupSwitch;
    _hasDrawer = popupSwitch;
    if (_hasDrawer && !_drawer) {
        _drawer = new PopupMenuDrawer;
        _frame->setEndDrawer(_drawer);
    } else if (!_hasDrawer && _drawer) {
        _frame->setEndDrawer(nullptr);
    }
    _bottomBar->setNavBottomBar(_presentation->navBottomBar);
    redraw();
}

// Brings the whole chrome in line with the fields, whichever of them changed, so callers set their
// fields first and then call it. It can run while the web view is still being created, hence the
// early return.
void WebviewWidget::redraw()
{
    if (!_loadingIndicator || !_presentation) {
        return; // still being built
    }
    _loadingIndicator->setVisible(!_isLoaded);
    _header->setVisible(_showsHeader && !_isFullScreen);
    showWhetherThePageLeftTheSite();
    _bottomBar->setChromeHidden(_isFullScreen);
    // The chrome is built anew only for a new configuration; a new page changes its texts.
    const bool chromeChanged = _presentation != _chromeDrawnFrom;
    // Pointers are compared, not contents, so a newly mapped configuration counts as a change even
    // if it equals the old one. The pointer is noted even without a header: _showsHeader changes
    // only in onHeaderState(), along with _presentation, so a header that appears later still gets
    // its full inputs.
    _chromeDrawnFrom = _presentation;
    if (_showsHeader && chromeChanged) {
        HeaderInputs inputs;
        inputs.design = _presentation->design ? *_presentation->design : PDesign::empty();
        if (_presentation->navPopupMenus) {
            inputs.popupMenus = *_presentation->navPopupMenus;
        }
        inputs.currentUrl = _currentUrl;
        inputs.currentTitle = _currentTitle;
        inputs.onBackPressed = [this] { platform::startDetached(_onBackPressed()); };
        inputs.onForwardPressed = [this] { platform::startDetached(_onForwardPressed()); };
        inputs.onReloadPressed = [this] { platform::startDetached(onReloadPressed()); };
        inputs.onMenuPressed = [this] { _frame->openEndDrawer(); };
        _header->setInputs(std::move(inputs));
    } else if (_showsHeader) {
        _header->setPage(_currentUrl, _currentTitle);
    }
    // The drawer and the menus are tested separately, since navPopupMenus is optional in each new
    // configuration.
    if (_drawer && _presentation->navPopupMenus) {
        if (chromeChanged) {
            _drawer->setInputs(*_presentation->navPopupMenus, _currentUrl);
        } else {
            _drawer->setCurrentUrl(_currentUrl);
        }
    }
}

void WebviewWidget::showWhetherThePageLeftTheSite()
{
    const QUrl page(_currentUrl);
    const bool headerShowsAddress = _showsHeader && _presentation && _presentation->design &&
                                    _presentation->design->show_website_domain.value_or(false);
    // The line appears only for a page that has an origin, does not belong to the site and is not
    // accounted for otherwise: the header does not show its address, the page is not in full
    // screen, and the offline view is not standing in for an address that could not be reached.
    const bool leftTheSite = !originKey(page).isEmpty() && !_pageRequests->isSitePage(page) && !headerShowsAddress &&
                             !_isFullScreen && !(_offlineView && _offlineView->unreachableUrl());
    if (!leftTheSite) {
        // Hidden rather than deleted, so the next page outside the site uses the same widgets
        // again.
        if (_outOfSiteLine) {
            _outOfSiteLine->hide();
        }
        return;
    }
    if (!_outOfSiteLine) {
        _outOfSiteLine = new QWidget;
        _outOfSiteLine->setObjectName(QStringLiteral("outOfSiteLine"));
        _outOfSiteLine->setAttribute(Qt::WA_StyledBackground);
        // The selector by object name keeps the background on the line itself; a bare rule would
        // pass down to the origin text and the button.
        _outOfSiteLine->setStyleSheet(u"#outOfSiteLine { background: " +
                                      platform::colors::styleSheetColor(platform::colors::lightBar) + u"; }");
        auto *row = new QHBoxLayout(_outOfSiteLine);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        row->addWidget(new platform::OriginLine, 1);
        auto *back = new platform::TextButton(u"Back to " + QApplication::applicationDisplayName());
        back->setObjectName(QStringLiteral("backToTheSite"));
        back->setColors(QColor::fromRgba(platform::colors::actionOnLight), Qt::transparent);
        back->setFixedHeight(32);
        // _lastSitePage is read at the click, so the button, made only once, follows the site
        // pages visited since.
        connect(back, &QPushButton::clicked, this, [this] {
            if (_lastSitePage && _controller) {
                platform::startDetached(_controller->loadUrl(*_lastSitePage));
            }
        });
        row->addWidget(back);
        // The column has the header at index 0 and the advertising slot at 1; inserting at 1 moves
        // the slot to 2. A hidden header keeps its index, so the place is the same without one.
        _contentColumn->insertWidget(1, _outOfSiteLine); // under the header, over the page
    }
    _outOfSiteLine->findChild<platform::OriginLine *>()->setUrl(page);
    // If the first page was already outside the site there is nowhere to return to, and the button
    // stays hidden until a site page has started loading.
    _outOfSiteLine->findChild<QPushButton *>(QStringLiteral("backToTheSite"))->setVisible(_lastSitePage.has_value());
    _outOfSiteLine->show();
}

// Reached from a load stop, a first visible commit or an error, whichever comes first. Nothing
// sets _isLoaded back to false, so the indicator belongs to the first load only; later pages load
// without it.
void WebviewWidget::markLoaded()
{
    _isLoaded = true;
    redraw();
}

void WebviewWidget::onLoadFailed(const platform::WebResourceRequest &request, const platform::WebResourceError &error)
{
    markLoaded();
    // A failed image or frame leaves the page in place; only a failure of the main document can
    // bring up the offline view.
    if (!request.isForMainFrame) {
        return;
    }
    // Ends the running attempt before a new problem is shown, and also for errors that have no
    // sentence below and so show none.
    if (_offlineView) {
        _offlineView->attemptEnded();
    }
    if (const std::optional<QString> sentence = platform::unreachableSentence(error)) {
        // Only a network failure asks to be retried by itself; any other error with a sentence
        // waits for the user.
        showUnreachable(request.url, *sentence, error.kind == platform::WebResourceError::Kind::network);
    }
}

void WebviewWidget::showUnreachable(const QUrl &url, const QString &sentence, bool retryByItself)
{
    if (!_offlineView) {
        _offlineView = new platform::OfflineView(_webViewArea);
        _webViewArea->addOverlay(_offlineView, OverlaySlot::fill);
        connect(_offlineView, &platform::OfflineView::tryAgain, this, [this](const QUrl &page) {
            if (_controller) {
                platform::startDetached(_controller->loadUrl(page));
            } else {
                // Without a controller no load starts, so no callback would ever end this attempt;
                // it is ended here instead.
                _offlineView->attemptEnded();
            }
        });
    }
    // Set at every showing, not just when the view is made, so it follows a configuration that
    // arrives in between.
    if (_presentation && _presentation->design && _presentation->design->background_color) {
        _offlineView->setAccentColor(*_presentation->design->background_color);
    }
    _offlineView->showProblem(QApplication::applicationDisplayName(), sentence, url, retryByItself);
    // The offline view is younger than the banner and would otherwise lie above it. Only direct
    // children of the area are searched.
    if (auto *banner = _webViewArea->findChild<PrivacyConsentBanner *>(QString(), Qt::FindDirectChildrenOnly)) {
        banner->raise(); // still answerable over the view
    }
    // The header shows the address that failed (and no title of the page before); the history
    // and analytics are not told.
    _currentUrl = platform::addressText(url);
    _currentTitle.reset();
    redraw();
}

// A coroutine started detached from the callback, so it takes the address by value: it may still
// be running after the callback has returned.
QCoro::Task<> WebviewWidget::_onLoadStart(platform::WebViewController *controller, std::optional<platform::WebUri> url)
{
    platform::printLine(_history.loadStartLine(url));
    _webviewBloc()->add(OnLoadStarted{url});
    for (const QString &line : _history.record(url)) {
        platform::printLine(line);
    }
    // Set before the title is read, because showTitle() pairs the title with this address for the
    // badge.
    _currentUrl = url ? url->toString() : QString();
    // Pages outside the site leave the value alone: going from site page A to outside page B keeps
    // A, which is where the button on the line then leads.
    if (url && _pageRequests->isSitePage(url->url())) {
        _lastSitePage = url->url();
    }
    // Shows the new address at once instead of waiting for the engine to answer with a title.
    redraw();
    co_await refreshTitle(controller);
}

// This and the two request handlers after it are no coroutines themselves: they move the request
// on and return the controller's task, so the page gets its answer when that task ends.
QCoro::Task<platform::NavigationActionPolicy> WebviewWidget::_shouldOverrideUrlLoading(
    platform::WebViewController *, platform::NavigationAction action)
{
    return _pageRequests->shouldOverrideUrlLoading(std::move(action));
}

QCoro::Task<platform::PermissionResponseAction> WebviewWidget::_onWebViewPermissionRequest(
    platform::PermissionRequest request)
{
    return _pageRequests->onWebViewPermissionRequest(std::move(request));
}

QCoro::Task<platform::GeolocationPermissionShowPromptResponse> WebviewWidget::_onGeolocationPermissionsShowPrompt(
    QUrl origin)
{
    return _pageRequests->onGeolocationPermissionsShowPrompt(std::move(origin));
}

const QList<AppPermission> &WebviewWidget::allowedPermissions() const
{
    return _pageRequests->allowedPermissions();
}

// Runs at load start and again at load stop. Each read overwrites the title, so if the two
// overlap, the one that finishes later stands.
QCoro::Task<> WebviewWidget::refreshTitle(platform::WebViewController *controller)
{
    const QPointer<WebviewWidget> self(this);
    std::optional<QString> title = co_await controller->getTitle();
    // The widget may be destroyed while the title is awaited; past this point the members can be
    // used.
    if (!self) {
        co_return;
    }
    showTitle(std::move(title));
}

void WebviewWidget::showTitle(std::optional<QString> title)
{
    _currentTitle = std::move(title);
    // An absent title is passed on as well, so the receiver also learns when a page has none.
    if (build_settings::kBadgeFromTitle) {
        _pageRequests->onTitleShown(_currentTitle, QUrl(_currentUrl));
    }
    redraw();
}

QCoro::Task<> WebviewWidget::_onBackPressed()
{
    const QPointer<WebviewWidget> self(this);
    // Marked before the page moves, so that the load start this leads to finds the mark already in
    // the history.
    _history.markBackOrForward();
    // The order of the tests matters: the controller must exist before it is asked, and self is
    // tested after the wait, since the widget may have gone meanwhile and _controller with it.
    if (_controller && co_await _controller->canGoBack() && self) {
        platform::startDetached(_controller->goBack());
    }
}

QCoro::Task<> WebviewWidget::_onForwardPressed()
{
    const QPointer<WebviewWidget> self(this);
    _history.markBackOrForward();
    // Keeps the order of _onBackPressed(): self is tested after the wait and before _controller is
    // read again.
    if (_controller && co_await _controller->canGoForward() && self) {
        platform::startDetached(_controller->goForward());
    }
}

QCoro::Task<> WebviewWidget::onReloadPressed()
{
    // Needs no guard on the widget's lifetime, as no member is touched once the reload has been
    // awaited.
    if (_controller) {
        co_await _controller->reload();
    }
}

} // namespace siteshell
