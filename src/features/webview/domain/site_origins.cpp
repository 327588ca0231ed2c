/*
 * Reduces web addresses to a text key of scheme, host and port and decides by exact key match
 * whether a page belongs to the site. siteOrigins() collects the keys of the configured links, and
 * isSiteOrigin() puts a page through the same originKey(), so both sides are normalised alike.
 */
#include "features/webview/domain/site_origins.h"

namespace siteshell {
namespace {

void addOrigin(QSet<QString> &origins, const std::optional<QString> &link)
{
    if (!link) {
        return;
    }
    // A link that is no web address, such as a mailto: one, has an empty key and stays out of the
    // set.
    if (const QString origin = originKey(QUrl(link->trimmed(), QUrl::TolerantMode)); !origin.isEmpty()) {
        origins.insert(origin);
    }
}

void addOrigins(QSet<QString> &origins, const SharedList<MenuItem> &items)
{
    if (!items) {
        return;
    }
    for (const MenuItem &item : *items) {
        if (item.link_type != LinkType::share) {
            addOrigin(origins, item.link);
        }
    }
}

} // namespace

QString originKey(const QUrl &url)
{
    const QString scheme = url.scheme();
    const QString host = url.host(QUrl::FullyEncoded).toLower();
    if ((scheme != u"http" && scheme != u"https") || host.isEmpty()) {
        return {};
    }
    const int port = url.port(scheme == u"https" ? 443 : 80);
    return scheme + u"://" + host + u':' + QString::number(port);
}

QSet<QString> siteOrigins(const std::shared_ptr<const Config> &config, const QString &homeUrl)
{
    QSet<QString> origins;
    addOrigin(origins, homeUrl);
    // Without a configuration the home address alone counts.
    if (!config) {
        return origins;
    }
    if (config->navBottomBar) {
        addOrigins(origins, config->navBottomBar->menu);
    }
    if (config->navPopupMenus) {
        addOrigins(origins, config->navPopupMenus->primary_menu);
        addOrigins(origins, config->navPopupMenus->secondary_menu);
    }
    addOrigin(origins, config->privacyPolicyUrl);
    return origins;
}

bool isSiteOrigin(const QUrl &url, const QSet<QString> &origins)
{
    const QString origin = originKey(url);
    return !origin.isEmpty() && origins.contains(origin);
}

} // namespace siteshell
