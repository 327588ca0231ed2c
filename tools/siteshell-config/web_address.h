#pragma once
// The site's own references (a page's links, a manifest's members) as web addresses.

#include <QString>
#include <QUrl>

#include <optional>

namespace siteshell::tool {

/// `reference` resolved against `base`, when it names an http or https address with a host;
/// surrounding white space is left out, and an empty reference names nothing.
inline std::optional<QUrl> webAddress(const QUrl &base, const QString &reference)
{
    const QString trimmed = reference.trimmed();
    if (trimmed.isEmpty()) {
        return std::nullopt;
    }
    const QUrl resolved = base.resolved(QUrl(trimmed));
    if (!resolved.isValid() || (resolved.scheme() != u"http" && resolved.scheme() != u"https") ||
        resolved.host().isEmpty()) {
        return std::nullopt;
    }
    return resolved;
}

} // namespace siteshell::tool
