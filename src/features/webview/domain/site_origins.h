#pragma once
// Which pages are the site's own: those on the home address's host or on the host of one of the
// configured links. The configuration's grants are for them; pages of other hosts ask the user.

#include "features/config/domain/config.h"

#include <QSet>
#include <QString>
#include <QUrl>

#include <memory>

namespace siteshell {

/// The hosts of the home address and of every configured web link (bottom bar, both drawer
/// menus, privacy policy), in lower case.
QSet<QString> siteHosts(const std::shared_ptr<const Config> &config, const QString &homeUrl);

/// Whether `origin` (a page's address or origin) lies on one of `hosts`.
bool isSiteOrigin(const QUrl &origin, const QSet<QString> &hosts);

} // namespace siteshell
