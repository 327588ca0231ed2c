#include "features/webview/domain/link_routing.h"

namespace siteshell {

LinkRoute routeNavigation(const platform::NavigationAction &action)
{
    using Kind = LinkRoute::Kind;
    if (!action.url) {
        return {Kind::allow};
    }
    const QString scheme = action.url->scheme();
    if (scheme == u"http" || scheme == u"https") {
        return {Kind::allow};
    }
    // The operating system would open or run a local file that the page chose.
    if (scheme == u"file") {
        return {Kind::block, u"blocked local file: " + action.url->toString()};
    }
    if (!action.isForMainFrame) {
        if (scheme == u"about" || scheme == u"data" || scheme == u"blob") {
            return {Kind::allow};
        }
        if (action.kind != platform::NavigationAction::Kind::linkClicked) {
            return {Kind::block, u"blocked in frame: " + action.url->toString()};
        }
    }
    return {Kind::launchExternally};
}

} // namespace siteshell
