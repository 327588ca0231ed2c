#pragma once
// Where a navigation of the web view goes: into the view, to the operating system, or nowhere.

#include "platform/web_view/navigation_action.h"

#include <QString>

namespace siteshell {

struct LinkRoute {
    enum class Kind {
        /// Load it in the web view.
        allow,
        /// Hand it to the operating system and keep the page where it is.
        launchExternally,
        /// Hand it to the operating system once the user has agreed (an application's own
        /// scheme), and keep the page where it is.
        confirmThenLaunch,
        /// Neither: a page may not open local files, show data addresses as the program's page,
        /// or launch applications without the user's action.
        block,
    };
    Kind kind;
    /// The diagnostic line for a blocked navigation.
    QString blockedLine = {};
};

/// Whether `scheme` is one of mail, telephone or text messages, which the operating system is
/// handed without a question when the user follows such a link.
bool isMessagingScheme(const QString &scheme);

/// Web addresses stay in the view. Other addresses go to the operating system when the user
/// followed them (mail, telephone and text messages at once, other applications' schemes after
/// a question), except that local files never do, data: and blob: addresses never leave the
/// engine, a sub-frame keeps about:, data: and blob: addresses to itself, and the main frame
/// never leaves for an about: address nor hands one on.
LinkRoute routeNavigation(const platform::NavigationAction &action);

} // namespace siteshell
