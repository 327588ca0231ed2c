// The page's load as the screen hears of it.

#include "platform/web_view/page_load.h"

namespace siteshell::platform {

bool PageLoad::isLoading() const
{
    return _phase == Phase::started || _phase == Phase::redirected || _phase == Phase::committing ||
           _phase == Phase::committed;
}

PageLoad::Reports PageLoad::reportStart(const QUrl &url)
{
    _phase = Phase::committed;
    _shown = url;
    return {{Report::Kind::start, url}};
}

void PageLoad::answered(const QUrl &url, bool allowed)
{
    if (!allowed) {
        _refused = url;
        return;
    }
    if (_refused == url) {
        _refused.reset(); // held back, then allowed: this time it goes through
    }
    // A further decision during a load before its document committed is a server's redirect.
    if ((_phase == Phase::started || _phase == Phase::redirected) && url != _target) {
        _target = url;
        _phase = Phase::redirected;
    }
}

PageLoad::Reports PageLoad::started(const QUrl &url)
{
    Reports reports = commitSettled();
    _phase = Phase::started;
    _target = url;
    _committed.clear();
    return reports;
}

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    return a.scheme() == b.scheme() && a.host() == b.host() && a.port(-1) == b.port(-1);
}

namespace {

bool sameDocumentAddress(const QUrl &a, const QUrl &b)
{
    return a.adjusted(QUrl::RemoveFragment) == b.adjusted(QUrl::RemoveFragment);
}

} // namespace

bool PageLoad::addressChanged(const QUrl &pageUrl)
{
    if (_phase == Phase::committing) {
        _committed = pageUrl;
        return false;
    }
    // The load's document commits under the address the load goes to. Any other change is a move
    // within the document that is shown (a fragment, history.pushState), also while a load is on
    // its way; but such a move never changes the origin, so an address of another origin than
    // the one named is a new document, whatever came before.
    const bool loadCommits =
        (_phase == Phase::started || _phase == Phase::redirected) && sameDocumentAddress(pageUrl, _target);
    const bool anotherOrigin = !_shown.isEmpty() && !sameOrigin(pageUrl, _shown);
    if (!loadCommits && !anotherOrigin) {
        return false;
    }
    _phase = Phase::committing;
    _committed = pageUrl;
    return true;
}

PageLoad::Reports PageLoad::commitSettled()
{
    if (_phase != Phase::committing) {
        return {};
    }
    return reportStart(_committed);
}

PageLoad::Reports PageLoad::ended(Ending ending, const QUrl &url)
{
    if (!isLoading()) {
        return {}; // the end of a load superseded by another one, already accounted for
    }
    if (_refused && (*_refused == url || *_refused == _target)) {
        // A navigation that the program refused (or handed elsewhere): the page stays as it was.
        _refused.reset();
        _phase = _shown.isEmpty() ? Phase::idle : Phase::shown;
        return {};
    }
    Reports reports;
    switch (ending) {
    case Ending::unreachable:
        // The engine's error page for the address is no page of the site: its start is not told.
        _phase = Phase::showsError;
        return {{Report::Kind::failure, url}};
    case Ending::stopped:
        if (_phase == Phase::started || _phase == Phase::redirected) {
            // Stopped before anything was shown: a download, or a navigation given up.
            _phase = _shown.isEmpty() ? Phase::idle : Phase::shown;
            return {};
        }
        reports = commitSettled();
        _phase = Phase::shown;
        return reports;
    case Ending::succeeded:
    case Ending::failed:
        if (_phase == Phase::committing) {
            reports = commitSettled();
        } else if (_phase == Phase::started || _phase == Phase::redirected ||
                   (!_shown.isEmpty() && !sameOrigin(url, _shown))) {
            // The address never changed (a reload, or another try of the same address), or the
            // document that ended is another origin's than the one named.
            reports = reportStart(url);
        }
        if (ending == Ending::succeeded) {
            _phase = Phase::shown;
            reports.append({Report::Kind::stop, url});
        } else {
            _phase = Phase::failed;
            reports.append({Report::Kind::failure, url});
        }
        return reports;
    }
    return reports;
}

} // namespace siteshell::platform
