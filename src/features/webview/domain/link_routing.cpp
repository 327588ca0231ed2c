#include "features/webview/domain/link_routing.h"

namespace siteshell {

bool isMessagingScheme(const QString &scheme)
{
    return scheme == u"mailto" || scheme == u"tel" || scheme == u"sms" || scheme == u"callto";
}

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
    const bool madeByThePage = scheme == u"data" || scheme == u"blob";
    if (!action.isForMainFrame) {
        if (scheme == u"about" || madeByThePage) {
            return {Kind::allow};
        }
        if (!action.hasUserActivation) {
            return {Kind::block, u"blocked in frame: " + action.url->toString()};
        }
    } else {
        // Content a page made itself is never a file for another program, nor the site's page.
        if (madeByThePage) {
            return {Kind::block, u"blocked page-made address: " + action.url->toString()};
        }
        // An about: address is the engine's own: no other program has anything to show for it,
        // and the empty page a new window starts with is let through before these rules.
        if (scheme == u"about") {
            return {Kind::block, u"blocked about: address: " + action.url->toString()};
        }
        if (!action.hasUserActivation) {
            return {Kind::block, u"blocked without a user action: " + action.url->toString()};
        }
    }
    if (isMessagingScheme(scheme)) {
        return {Kind::launchExternally};
    }
    return {Kind::confirmThenLaunch};
}

} // namespace siteshell
