#pragma once
// How a host is named to the user in every question and message of ours.

#include <QString>
#include <QUrl>

namespace siteshell::platform {

/// The host of `url` as the user is shown it: international names in their ASCII form, so that a
/// look-alike name shows as "xn--...", and the port when the address names one
/// ("xn--pple-43d.com", "127.0.0.1:8080"). Empty when the address has no host.
inline QString hostText(const QUrl &url)
{
    QString host = url.host(QUrl::FullyEncoded);
    if (host.isEmpty()) {
        return host;
    }
    if (host.contains(u':')) {
        host = u'[' + host + u']'; // an IPv6 address
    }
    if (url.port() != -1) {
        host += u':' + QString::number(url.port());
    }
    return host;
}

} // namespace siteshell::platform
