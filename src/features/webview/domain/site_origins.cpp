#include "features/webview/domain/site_origins.h"

namespace siteshell {
namespace {

void addHost(QSet<QString> &hosts, const std::optional<QString> &link)
{
    if (!link) {
        return;
    }
    const QUrl url(link->trimmed(), QUrl::TolerantMode);
    if ((url.scheme() == u"http" || url.scheme() == u"https") && !url.host().isEmpty()) {
        hosts.insert(url.host().toLower());
    }
}

void addHosts(QSet<QString> &hosts, const SharedList<MenuItem> &items)
{
    if (!items) {
        return;
    }
    for (const MenuItem &item : *items) {
        addHost(hosts, item.link);
    }
}

} // namespace

QSet<QString> siteHosts(const std::shared_ptr<const Config> &config, const QString &homeUrl)
{
    QSet<QString> hosts;
    addHost(hosts, homeUrl);
    if (!config) {
        return hosts;
    }
    if (config->navBottomBar) {
        addHosts(hosts, config->navBottomBar->menu);
    }
    if (config->navPopupMenus) {
        addHosts(hosts, config->navPopupMenus->primary_menu);
        addHosts(hosts, config->navPopupMenus->secondary_menu);
    }
    addHost(hosts, config->privacyPolicyUrl);
    return hosts;
}

bool isSiteOrigin(const QUrl &origin, const QSet<QString> &hosts)
{
    const QString scheme = origin.scheme();
    return (scheme == u"http" || scheme == u"https") && hosts.contains(origin.host().toLower());
}

} // namespace siteshell
