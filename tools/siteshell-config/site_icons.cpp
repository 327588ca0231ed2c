/*
 * Picks the icons worth using from what a site declares, without fetching any. iconKind sorts an
 * icon into SVG, PNG or other; rankAppIcons drops the others and orders the rest; entryIconUrl
 * looks for a monochrome icon before it falls back on that ranking. No state is kept between
 * calls.
 */
#include "site_icons.h"

#include <QRegularExpression>

#include <algorithm>

namespace siteshell::tool {
namespace {

bool isWebAddress(const QUrl &url)
{
    return url.isValid() && (url.scheme() == u"http" || url.scheme() == u"https") && !url.host().isEmpty();
}

bool servesAnyPurpose(const IconCandidate &icon)
{
    return icon.purposes.isEmpty() || icon.purposes.contains(u"any");
}

} // namespace

IconKind iconKind(const IconCandidate &icon)
{
    if (icon.type == u"image/svg+xml") {
        return IconKind::svg;
    }
    if (icon.type == u"image/png") {
        return IconKind::png;
    }
    // A declared type wins over the extension: "image/webp" at /logo.png is other, so rankAppIcons
    // drops it.
    if (!icon.type.isEmpty()) {
        return IconKind::other;
    }
    // The path excludes the query, so "/icon.svg?v=2" still counts as an SVG.
    const QString path = icon.url.path().toLower();
    if (path.endsWith(u".svg")) {
        return IconKind::svg;
    }
    return path.endsWith(u".png") ? IconKind::png : IconKind::other;
}

int largestDeclaredSize(const QString &sizes)
{
    // Five digits at most, so a side never exceeds 99999 and stays below kAnySize (1048576).
    static const QRegularExpression size(QStringLiteral("^([0-9]{1,5})[xX]([0-9]{1,5})$"));
    int largest = 0;
    for (const QString &word : sizes.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
        if (word.compare(u"any", Qt::CaseInsensitive) == 0) {
            return kAnySize;
        }
        const QRegularExpressionMatch match = size.match(word);
        if (match.hasMatch()) {
            largest = std::max({largest, match.captured(1).toInt(), match.captured(2).toInt()});
        }
    }
    return largest;
}

QList<IconCandidate> rankAppIcons(const QList<IconCandidate> &icons)
{
    QList<IconCandidate> usable;
    for (const IconCandidate &icon : icons) {
        if (isWebAddress(icon.url) && iconKind(icon) != IconKind::other) {
            usable.append(icon);
        }
    }
    // A stable sort keeps the site's own order among equals.
    std::stable_sort(usable.begin(), usable.end(), [](const IconCandidate &a, const IconCandidate &b) {
        // Purpose outweighs kind and size: a maskable SVG comes after a 16-pixel PNG meant for any
        // use.
        if (servesAnyPurpose(a) != servesAnyPurpose(b)) {
            return servesAnyPurpose(a);
        }
        const bool aIsSvg = iconKind(a) == IconKind::svg;
        const bool bIsSvg = iconKind(b) == IconKind::svg;
        if (aIsSvg != bIsSvg) {
            return aIsSvg;
        }
        return a.declaredSize > b.declaredSize;
    });
    return usable;
}

std::optional<QUrl> entryIconUrl(const QList<IconCandidate> &icons)
{
    for (const IconCandidate &icon : icons) {
        if (isWebAddress(icon.url) && icon.purposes.contains(u"monochrome")) {
            return icon.url;
        }
    }
    const QList<IconCandidate> ranked = rankAppIcons(icons);
    if (!ranked.isEmpty()) {
        return ranked.first().url;
    }
    // Reached when no icon is a usable SVG or PNG, as with a lone /favicon.ico.
    for (const IconCandidate &icon : icons) {
        if (isWebAddress(icon.url)) {
            return icon.url;
        }
    }
    return std::nullopt;
}

} // namespace siteshell::tool
