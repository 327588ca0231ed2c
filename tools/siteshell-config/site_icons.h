#pragma once
// Icons that a site offers (in its manifest or its page's links), and which of them to use.

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace siteshell::tool {

/// One icon as the site declares it; nothing of it has been fetched.
struct IconCandidate {
    QUrl url;
    QString type; // the declared media type, lower case ("image/png"), or empty
    int declaredSize = 0; // the largest side named in "sizes"; kAnySize for "any"; 0 when not said
    QStringList purposes; // the manifest's "purpose" words, lower case; empty means "any"
};

inline constexpr int kAnySize = 1 << 20;

enum class IconKind { svg, png, other };

/// What an icon is, by its declared type, else by its address's extension.
IconKind iconKind(const IconCandidate &icon);

/// The largest side named in a "sizes" value ("16x16 512x512" -> 512, "any" -> kAnySize, junk -> 0).
int largestDeclaredSize(const QString &sizes);

/// The icons fit for the program's own icon, best first: SVG, then PNG from the largest down;
/// other kinds are left out (the build takes an SVG, and a PNG can be wrapped into one).
/// Icons meant for "any" use come before maskable or monochrome ones.
QList<IconCandidate> rankAppIcons(const QList<IconCandidate> &icons);

/// The address of the icon to draw for a menu entry: a monochrome one when offered (the chrome
/// tints entry icons), else the best by the app icon's order, else the first; only http(s).
std::optional<QUrl> entryIconUrl(const QList<IconCandidate> &icons);

} // namespace siteshell::tool
