#pragma once
// Which pages are the site's own: those whose origin (scheme, host and port) is exactly the home
// address's or that of a configured link that opens in the program. The configuration's grants
// are for them; pages of every other origin ask the user.

#include "features/config/domain/config.h"

#include <QSet>
#include <QString>
#include <QUrl>

#include <memory>

namespace siteshell {

/// "https://shop.example.com:443": the origin of a web address with its port spelled out, the
/// host in lower-case ASCII; empty for an address that is not http or https or has no host.
QString originKey(const QUrl &url);

/// The origins of the home address and of every configured web link that opens in the program
/// (bottom bar, both drawer menus, privacy policy); shared links are only passed on and count not.
QSet<QString> siteOrigins(const std::shared_ptr<const Config> &config, const QString &homeUrl);

/// Whether `url` (a page's address or origin) has one of `origins`: the same scheme, host and
/// port. Another port, or http where the site is https, is another origin.
bool isSiteOrigin(const QUrl &url, const QSet<QString> &origins);

} // namespace siteshell
