// Hosts as the user is shown them: in ASCII, and shortened only from their start.

#include "platform/ui/host_text.h"

#include "platform/ui/visible_text.h"

#include <QFontMetrics>

#include <algorithm>

namespace siteshell::platform {
namespace {

constexpr QStringView kEllipsis = u"\u2026";

/// The longest end of `host` that `fits` with an ellipsis before it: one that starts after a dot
/// if any does, else the longest run of last characters.
template <typename Fits> QString elideFromTheStart(QStringView host, Fits fits)
{
    if (fits(host)) {
        return host.toString();
    }
    for (qsizetype dot = host.indexOf(u'.'); dot >= 0; dot = host.indexOf(u'.', dot + 1)) {
        const QString end = kEllipsis + host.sliced(dot + 1);
        if (fits(end)) {
            return end;
        }
    }
    for (qsizetype kept = host.size() - 1; kept > 0; --kept) {
        // Never half of a pair: hosts are ASCII, but what a caller hands in need not be.
        if (host.at(host.size() - kept).isLowSurrogate()) {
            continue;
        }
        const QString end = kEllipsis + host.last(kept);
        if (fits(end)) {
            return end;
        }
    }
    return kEllipsis.toString();
}

} // namespace

QString hostText(const QUrl &url)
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
    // The ASCII form holds nothing invisible; this keeps it so whatever a parser lets through.
    return withInvisiblesShown(host);
}

QString elidedHost(QStringView host, const QFontMetrics &metrics, int width)
{
    return elideFromTheStart(
        host, [&metrics, width](QStringView text) { return metrics.horizontalAdvance(text.toString()) <= width; });
}

QString elidedHost(QStringView host, qsizetype mostCharacters)
{
    return elideFromTheStart(host, [mostCharacters](QStringView text) { return text.size() <= mostCharacters; });
}

QString withHostsShortened(QString sentence, const QStringList &hosts, const QFontMetrics &metrics)
{
    // The longest first, so that a host that ends another is not shortened inside it.
    QStringList longestFirst = hosts;
    std::ranges::sort(longestFirst, [](const QString &a, const QString &b) { return a.size() > b.size(); });
    for (const QString &host : std::as_const(longestFirst)) {
        if (host.isEmpty()) {
            continue;
        }
        const QString shown = elidedHost(host, metrics, kHostInSentenceWidth);
        if (shown != host) {
            sentence.replace(host, shown);
        }
    }
    return sentence;
}

} // namespace siteshell::platform
