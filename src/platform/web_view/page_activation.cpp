#include "platform/web_view/page_activation.h"

#include "platform/web_view/navigation_gate.h"
#include "platform/web_view/page_reports.h"

#include <algorithm>
#include <utility>

namespace siteshell::platform {
namespace {

/// How long what a document reports stands for what follows it.
constexpr qint64 kReportSpanMs = UserActivation::kSpanMs;
/// A script's word that it opens a window comes just before the engine asks for the window.
constexpr qint64 kScriptOpensWindowMs = 1000;
/// At most this many reports of each kind are kept for a page.
constexpr qsizetype kMostReports = 64;

/// "https://host:port" as a document's script reads its origin (`location.origin`); empty for an
/// address other than http or https. A blob's address is of the origin that made it.
QString originText(const QUrl &address)
{
    const QUrl url = address.scheme() == u"blob" ? QUrl(address.path()) : address;
    const QString scheme = url.scheme();
    if ((scheme != u"http" && scheme != u"https") || url.host().isEmpty()) {
        return {};
    }
    QUrl origin;
    origin.setScheme(scheme);
    origin.setHost(url.host());
    const int port = url.port();
    origin.setPort((scheme == u"http" && port == 80) || (scheme == u"https" && port == 443) ? -1 : port);
    return origin.toString(QUrl::FullyEncoded);
}

} // namespace

bool PageActivation::hasUserActivation() const
{
    return _userActivation.isActive(UserActivation::now());
}

std::optional<qint64> PageActivation::pressedAt() const
{
    return _userActivation.pressedAt(UserActivation::now());
}

bool PageActivation::pressReceivedBy(const QString &origin) const
{
    return _userActivation.receivedByOrigin(origin);
}

void PageActivation::pressedInThePage()
{
    _userActivation.press(UserActivation::now());
    _inherited = false;
}

void PageActivation::inheritPress(qint64 at)
{
    _userActivation.press(at);
    _inherited = true;
}

bool PageActivation::noteNavigation(const QUrl &address, bool isMainFrame)
{
    bool first = false;
    if (isMainFrame && !_firstNavigation && !isPageMadeContent(address)) {
        _firstNavigation = address;
        first = true;
    }
    if (_recentNavigations.size() >= kMostReports) {
        _recentNavigations.removeFirst();
        _reportsOverflowedAt = UserActivation::now();
    }
    _recentNavigations.append({address, isMainFrame, UserActivation::now()});
    return first;
}

bool PageActivation::takeForNavigation(const QUrl &address, bool isMainFrame, bool mayLaunch)
{
    // A launch counts only the press of the document that asks for it, where that can be told.
    return countsFor(address) && (mayLaunch ? (_inherited || pressCountsForSource(sourceOf(address, isMainFrame))) &&
                                                  _userActivation.takeForLaunch(UserActivation::now())
                                            : hasUserActivation());
}

void PageActivation::downloadAskedByTheUser()
{
    _downloadAskedByTheUserAt = UserActivation::now();
}

bool PageActivation::takeForDownload(const QUrl &address)
{
    // The engine starts the download that the user asked for in our menu at once.
    constexpr qint64 kUserCommandMs = 2000;
    if (const std::optional<qint64> asked = std::exchange(_downloadAskedByTheUserAt, std::nullopt);
        asked && UserActivation::now() - *asked < kUserCommandMs) {
        return true;
    }
    if (_inherited) {
        return countsFor(address) && _userActivation.takeForDownload(UserActivation::now());
    }
    return pressCountsForSource(sourceOf(address, std::nullopt)) &&
           _userActivation.takeForDownload(UserActivation::now());
}

bool PageActivation::takeForPrint()
{
    return !_inherited && _userActivation.takeForPrint(UserActivation::now());
}

bool PageActivation::pressCountsForSource(const std::optional<QString> &source) const
{
    return source && _userActivation.receivedByOrigin(*source);
}

std::optional<QString> PageActivation::sourceOf(const QUrl &address, std::optional<bool> isMainFrame)
{
    const qint64 now = UserActivation::now();
    dropOldReports(now);
    for (qsizetype i = 0; i < _follows.size(); ++i) {
        if (_follows.at(i).address == address) {
            return _follows.takeAt(i).origin;
        }
    }
    if (!isMainFrame) {
        for (qsizetype i = _recentNavigations.size() - 1; i >= 0; --i) {
            if (_recentNavigations.at(i).address == address) {
                isMainFrame = _recentNavigations.at(i).isMainFrame;
                break;
            }
        }
    }
    if (isMainFrame) {
        // The top document's own navigations are reported above. One that nobody reported was
        // started by another document (a frame, a window that keeps the page as its opener),
        // which uses no press of the top document's.
        return std::nullopt;
    }
    // A page that floods the records may have pushed out the one that named the source.
    if (_reportsOverflowedAt && now - *_reportsOverflowedAt <= kReportSpanMs) {
        return std::nullopt;
    }
    const QString own = originText(address);
    return own.isEmpty() ? std::nullopt : std::optional(own);
}

bool PageActivation::topDocumentFollowed(const QUrl &address)
{
    dropOldReports(UserActivation::now());
    return std::any_of(_follows.cbegin(), _follows.cend(), [&](const DocumentRequest &request) {
        return request.topDocument && request.address == address;
    });
}

void PageActivation::dropOldReports(qint64 now)
{
    const auto old = [now](qint64 at) { return now - at > kReportSpanMs || now < at; };
    _follows.removeIf([&](const DocumentRequest &request) { return old(request.at); });
    _windowRequests.removeIf([&](const DocumentRequest &request) { return old(request.at); });
    _recentNavigations.removeIf([&](const Navigation &navigation) { return old(navigation.at); });
}

bool PageActivation::countsFor(const QUrl &address) const
{
    return !_inherited || !_firstNavigation || *_firstNavigation == address;
}

void PageActivation::documentCommitted()
{
    _userActivation.end();
    _follows.clear();
    _windowRequests.clear();
}

std::optional<QUrl> PageActivation::takeDocumentReport(QStringView report, const QUrl &pageUrl)
{
    const QList<QStringView> parts = report.split(u' ');
    if (parts.size() < 3 || (parts.at(1) != u"1" && parts.at(1) != u"0")) {
        return std::nullopt;
    }
    const QStringView what = parts.at(0);
    const bool topDocument = parts.at(1) == u"1";
    const QString origin = parts.at(2).toString();
    const qint64 now = UserActivation::now();
    dropOldReports(now);
    if (what == u"press" && parts.size() == 3) {
        // A press that the window's own watch saw a moment before: the document that got it.
        if (!_inherited) {
            _userActivation.receivedBy(origin, topDocument, now);
        }
        return std::nullopt;
    }
    const bool keepsOpener = what == u"open" && parts.size() == 5 && parts.at(3) == u"1";
    const QStringView addressText = what == u"open" && parts.size() == 5 ? parts.at(4)
                                    : parts.size() == 4                  ? parts.at(3)
                                                                         : QStringView();
    const QUrl address(addressText.toString(), QUrl::StrictMode);
    if (addressText.isEmpty() || !address.isValid()) {
        return std::nullopt;
    }
    const DocumentRequest request{topDocument, origin, address, keepsOpener, now};
    if (what == u"follow") {
        if (_follows.size() >= kMostReports) {
            _follows.removeFirst();
            _reportsOverflowedAt = now;
        }
        _follows.append(request);
    } else if (what == u"open") {
        if (_windowRequests.size() >= kMostReports) {
            _windowRequests.removeFirst();
        }
        _windowRequests.append(request);
    } else if (what == u"blocked") {
        _windowRequests.removeIf([&](const DocumentRequest &opened) {
            return opened.address == address && opened.origin == origin && opened.topDocument == topDocument;
        });
        // Only the site's own top document may ask the user for a window it could not open.
        if (topDocument && origin == originText(pageUrl) && isSiteDocument(pageUrl) && isWebScheme(address.scheme()) &&
            !address.host().isEmpty()) {
            return address;
        }
    }
    return std::nullopt;
}

std::optional<PageActivation::DocumentRequest> PageActivation::takeWindowRequest(bool blockerOff, const QUrl &pageUrl)
{
    const qint64 now = UserActivation::now();
    dropOldReports(now);
    const QString top = originText(pageUrl);
    for (qsizetype i = _windowRequests.size() - 1; i >= 0; --i) {
        const DocumentRequest &request = _windowRequests.at(i);
        if (now - request.at > kScriptOpensWindowMs) {
            continue;
        }
        const bool fromTheTop = request.topDocument && !top.isEmpty() && request.origin == top;
        // Without the blocker a frame's window needs the frame's own press; with it, the engine
        // has checked that, and only the top document's word tells how the window was asked for.
        const bool counts = blockerOff ? fromTheTop || (_userActivation.isActive(now) &&
                                                        _userActivation.receivedByOrigin(request.origin))
                                       : fromTheTop;
        if (counts) {
            return _windowRequests.takeAt(i);
        }
    }
    return std::nullopt;
}

} // namespace siteshell::platform
