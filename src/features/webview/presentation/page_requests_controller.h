#pragma once
// What the screen answers its page: which navigations stay in the view and which go to the
// operating system or the user's browser, which devices a page may use, and its badge.

#include "features/config/domain/app_permission.h"
#include "features/permissions/domain/i_permissions_service.h"
#include "platform/web_view/web_view.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

class QWidget;

namespace siteshell {

/// The screen's policy for its page's requests: the configuration's grants for the site's own
/// origins, the user's answers (asked once, then remembered) for every other, and link routing.
/// A child of the screen, in which it asks its questions.
class PageRequestsController final : public QObject {
public:
    /// `permissionsService` is the screen's permission broker, obtained for this screen alone.
    PageRequestsController(std::shared_ptr<IPermissionsService> permissionsService, QWidget *screen);

    /// The configuration's permission list and the origins whose pages are the site's own (the
    /// configuration's grants are for them), as the configuration last gave them.
    void setSiteRules(QList<AppPermission> allowedPermissions, QSet<QString> siteOrigins);
    const QList<AppPermission> &allowedPermissions() const { return _allowedPermissions; }
    const QSet<QString> &siteOrigins() const { return _siteOrigins; }
    /// Whether `url` is a page of one of the site's own origins.
    bool isSitePage(const QUrl &url) const;

    QCoro::Task<platform::NavigationActionPolicy> shouldOverrideUrlLoading(platform::NavigationAction action);
    QCoro::Task<platform::PermissionResponseAction> onWebViewPermissionRequest(platform::PermissionRequest request);
    QCoro::Task<platform::GeolocationPermissionShowPromptResponse> onGeolocationPermissionsShowPrompt(QUrl origin);

    /// The page at `pageUrl` set or cleared its badge; only the site's own pages can.
    void onAppBadge(const platform::BadgeCount &badge, const QUrl &pageUrl);
    /// The screen shows `title` for the page at `pageUrl`: a site's page's title may carry the
    /// unread count.
    void onTitleShown(const std::optional<QString> &title, const QUrl &pageUrl);

private:
    /// Shows the unread count: the page's own badge when it set one, else the count in its title.
    void updateAppBadge();

    /// For a page of another host than the site's: the user's answer (asked once, then
    /// remembered), and the operating system's on top.
    QCoro::Task<bool> askForAnotherHost(QUrl origin, QString feature);
    /// Whether the operating system lets the program use what `feature` needs.
    static QCoro::Task<bool> grantedByTheSystem(QString feature);
    /// Hands `url`, another site's page that a link opens in a new window, to the user's browser.
    static QCoro::Task<platform::NavigationActionPolicy> openInBrowser(QUrl url);
    /// Hands `uri` to the operating system, with the console lines of link routing.
    static QCoro::Task<platform::NavigationActionPolicy> launchExternally(QUrl uri);
    /// Whether the user lets `uri` go to another application (or said so before for `asking`,
    /// the origin of the page that asks); asked in `window` (the screen's when it is null).
    QCoro::Task<bool> confirmExternalApplication(QUrl uri, std::optional<QUrl> asking, QPointer<QWidget> window);

    /// Where the questions are asked: the screen.
    QWidget *_screen;
    std::shared_ptr<IPermissionsService> _permissionsService;
    QList<AppPermission> _allowedPermissions;
    QSet<QString> _siteOrigins;
    std::optional<platform::BadgeCount> _pageBadge;
    std::optional<int> _titleCount;
    platform::BadgeCount _shownBadge;
};

} // namespace siteshell
