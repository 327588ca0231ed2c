#pragma once
// The program's one screen: the site's web view with the configured chrome around it.

#include "features/config/domain/app_permission.h"
#include "features/config/presentation/p_config.h"
#include "features/permissions/domain/i_permissions_service.h"
#include "features/webview/domain/page_history.h"
#include "features/webview/domain/webview_state.h"
#include "platform/web_view/web_view.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QVBoxLayout;

namespace siteshell {

class AppBottomNavigationBar;
class AppHeaderWidget;
class PageRequestsController;
class PopupMenuDrawer;
class WebViewArea;
class WebviewBloc;
class WebviewHeaderBloc;

namespace platform {
class CircularProgressIndicator;
class OfflineView;
class PageFrame;
} // namespace platform

/// Must be created inside the state-holder scopes of WebviewBloc and WebviewHeaderBloc.
class WebviewWidget : public QWidget {
    Q_OBJECT
public:
    /// The keys that open the site settings of the page shown: where browsers clear a site's
    /// data, so that no key a page uses is taken from it.
    static constexpr QKeyCombination kSiteSettingsKeys{Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Delete};

    /// `permissionsService` is the screen's permission broker, obtained for this screen alone.
    WebviewWidget(std::shared_ptr<IPermissionsService> permissionsService, QWidget *parent);
    ~WebviewWidget() override;

    bool isLoaded() const { return _isLoaded; }
    const QString &currentUrl() const { return _currentUrl; }
    const std::optional<QString> &currentTitle() const { return _currentTitle; }
    const PageHistory &pageHistory() const { return _history; }
    const QList<AppPermission> &allowedPermissions() const;
    /// The configuration as last mapped for the chrome; nothing before the first mapping.
    const std::shared_ptr<const PConfig> &presentation() const { return _presentation; }
    bool hasDrawer() const { return _hasDrawer; }
    bool isFullScreen() const { return _isFullScreen; }

    /// Whether the chrome has its configuration and the web view its first address: the window
    /// can show without its layout changing under the page a moment later.
    bool isReadyToShow() const { return _chromeConfigured && _requestedAPage; }

Q_SIGNALS:
    /// isReadyToShow() became true.
    void readyToShow();
    /// The user asked for the settings of the site of `page` (the page's menu, or its key).
    void siteSettingsRequested(const QUrl &page);

private:
    void noteReadiness();
    std::shared_ptr<WebviewBloc> _webviewBloc();
    void initState();
    void addShortcuts();
    void createWebView(const std::optional<QUrl> &initialUrl);
    void onWebviewState();
    void onHeaderState();
    void redraw();

    /// The header's actions, also run by the browser's keys and the page's menu.
    QCoro::Task<> _onBackPressed();
    QCoro::Task<> _onForwardPressed();
    QCoro::Task<> onReloadPressed();
    QCoro::Task<> _onLoadStart(platform::WebViewController *controller, std::optional<platform::WebUri> url);
    QCoro::Task<platform::NavigationActionPolicy> _shouldOverrideUrlLoading(platform::WebViewController *controller,
                                                                            platform::NavigationAction action);
    /// Reads the page title and shows it.
    QCoro::Task<> refreshTitle(platform::WebViewController *controller);
    void showTitle(std::optional<QString> title);
    QCoro::Task<platform::PermissionResponseAction> _onWebViewPermissionRequest(platform::PermissionRequest request);
    QCoro::Task<platform::GeolocationPermissionShowPromptResponse> _onGeolocationPermissionsShowPrompt(QUrl origin);
    void markLoaded();
    /// Shows or hides the line that says the page has left the site (when the header does not
    /// show the address), with the way back and the way to the browser.
    void showWhetherThePageLeftTheSite();
    /// The page could not be loaded for want of a connection (or its certificate): our own view
    /// takes its place, and it is tried again by itself.
    void onLoadFailed(const platform::WebResourceRequest &request, const platform::WebResourceError &error);
    void showUnreachable(const QUrl &url, const QString &sentence, bool retryByItself);

    platform::WebViewController *_controller = nullptr;
    bool _isLoaded = false;
    bool _chromeConfigured = false;
    bool _requestedAPage = false;
    bool _readinessReported = false;
    QString _currentUrl;
    std::optional<QString> _currentTitle;
    PageHistory _history;
    /// Answers the page's navigations, permission requests and badge.
    PageRequestsController *_pageRequests = nullptr;
    /// The address of the last WebviewBloc state seen, to load only addresses that change.
    std::optional<QUrl> _lastBlocUrl;

    std::shared_ptr<WebviewHeaderBloc> _headerBloc;
    std::shared_ptr<const PConfig> _presentation;
    /// The configuration the header and drawer were last built from.
    std::shared_ptr<const PConfig> _chromeDrawnFrom;
    bool _showsHeader = false;
    bool _isFullScreen = false;
    bool _hasDrawer = false;

    platform::PageFrame *_frame = nullptr;
    AppHeaderWidget *_header = nullptr;
    AppBottomNavigationBar *_bottomBar = nullptr;
    QPointer<PopupMenuDrawer> _drawer;
    WebViewArea *_webViewArea = nullptr;
    QVBoxLayout *_contentColumn = nullptr;
    /// Made the first time the page leaves the site.
    QWidget *_outOfSiteLine = nullptr;
    /// The last page of the site that the web view showed, where "Back to" the site returns.
    std::optional<QUrl> _lastSitePage;
    QWidget *_webView = nullptr;
    platform::CircularProgressIndicator *_loadingIndicator = nullptr;

    /// Made at the first load that fails, so that a start with the site at hand costs nothing.
    platform::OfflineView *_offlineView = nullptr;
};

} // namespace siteshell
