#pragma once
// Where a navigation of the web view goes: into the view, to the operating system, or nowhere.

#include "platform/web_view/web_uri.h"

#include <QString>

namespace siteshell {

struct LinkRoute {
    enum class Kind {
        /// Load it in the web view.
        allow,
        /// Hand it to the operating system and keep the page where it is.
        launchExternally,
        /// Neither: a page may not open local files, and a sub-frame may not launch
        /// applications without a click.
        block,
    };
    Kind kind;
    /// The console line for a blocked navigation.
    QString blockedLine = {};
};

/// Web addresses stay in the view; other addresses go to the operating system, except that
/// local files never do, and a sub-frame keeps about:, data: and blob: addresses to itself and
/// launches nothing unless the user clicked a link.
LinkRoute routeNavigation(const platform::NavigationAction &action);

} // namespace siteshell
