#pragma once
// The embedded web view component: creation with an initial request, a URL-loading decision,
// the callbacks that the screen handles, and a controller.

#include "platform/notifications/app_badge.h"
#include "platform/web_view/navigation_action.h"
#include "platform/web_view/server_trust.h"
#include "platform/web_view/web_resource_error.h"
#include "platform/web_view/web_uri.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <functional>
#include <optional>

namespace siteshell::platform {

class WebViewController;

/// A resource a page asks permission for. Screen capture covers the engine's desktop video and
/// desktop audio-and-video capture; other is every kind not named here (notifications, pointer lock).
enum class PermissionResourceType { camera, microphone, cameraAndMicrophone, screenCapture, other };

/// "[PermissionResourceType.camera, PermissionResourceType.microphone]".
QString textForm(const QList<PermissionResourceType> &resources);

struct PermissionRequest {
    QUrl origin;
    QList<PermissionResourceType> resources;
    /// The engine's name of what is asked for ("camera", "notifications", "mouseLock", ...).
    QString feature = {};
};

enum class PermissionResponseAction { deny, grant };

struct GeolocationPermissionShowPromptResponse {
    QUrl origin;
    bool allow = false;
    bool retain = false;
};

/// The callbacks the web view reports to. Every one is optional; an absent callback means the
/// component's default (allow navigations, refuse untrusted certificates and permissions).
struct WebViewCallbacks {
    std::function<void(WebViewController *controller)> onWebViewCreated;
    std::function<void(WebViewController *controller, std::optional<WebUri> url)> onLoadStart;
    std::function<void(WebViewController *controller, std::optional<WebUri> url)> onLoadStop;
    std::function<void(WebViewController *controller, WebResourceRequest request, WebResourceError error)>
        onReceivedError;
    std::function<void(WebViewController *controller, std::optional<WebUri> url)> onPageCommitVisible;
    std::function<QCoro::Task<ServerTrustAuthResponseAction>(WebViewController *controller,
                                                             ServerTrustChallenge challenge)>
        onReceivedServerTrustAuthRequest;
    std::function<QCoro::Task<PermissionResponseAction>(WebViewController *controller, PermissionRequest request)>
        onPermissionRequest;
    std::function<QCoro::Task<GeolocationPermissionShowPromptResponse>(WebViewController *controller, QUrl origin)>
        onGeolocationPermissionsShowPrompt;
    /// The page's menu asks to go back or forward: the screen does it as its arrows do.
    std::function<void()> onBackRequested;
    std::function<void()> onForwardRequested;
    /// The page's menu asks for the settings of the site it shows (`pageUrl`); offered only when set.
    std::function<void(QUrl pageUrl)> onSiteSettingsRequested;
    /// The page set or cleared its badge (`navigator.setAppBadge`, `clearAppBadge`); `pageUrl` is
    /// the address of the document that did, as the page shows it at that moment.
    std::function<void(BadgeCount badge, QUrl pageUrl)> onAppBadge;
    /// The loaded page's script changed its title (a loading page's title comes with onLoadStop).
    std::function<void(QString title)> onTitleChanged;
    /// The page entered or left full screen; the window already follows it.
    std::function<void(bool fullScreen)> onFullScreenChanged;
    /// Asked before every navigation when set (the URL-loading interception).
    std::function<QCoro::Task<NavigationActionPolicy>(WebViewController *controller, NavigationAction action)>
        shouldOverrideUrlLoading;
};

/// Commands to one web view.
class WebViewController {
public:
    virtual ~WebViewController() = default;
    virtual QCoro::Task<> loadUrl(QUrl url) = 0;
    virtual QCoro::Task<> reload() = 0;
    virtual QCoro::Task<> goBack() = 0;
    virtual QCoro::Task<> goForward() = 0;
    virtual QCoro::Task<bool> canGoBack() = 0;
    virtual QCoro::Task<bool> canGoForward() = 0;
    /// The page title; nothing when the page has none.
    virtual QCoro::Task<std::optional<QString>> getTitle() = 0;
    /// Stops the view; later commands do nothing.
    virtual void dispose() = 0;
};

/// The platform side: makes web view widgets.
class WebViewPlatform {
public:
    virtual ~WebViewPlatform() = default;
    /// A new web view; `initialUrl` (when present) is loaded at once. The creation callback runs
    /// before this returns.
    virtual QWidget *createWebView(std::optional<QUrl> initialUrl, WebViewCallbacks callbacks, QWidget *parent) = 0;
};

/// Installs the Qt WebEngine implementation as the active one.
void registerWebViewPlatform();

} // namespace siteshell::platform
