#pragma once
// What a page asks to navigate to, as the web view component reports it to the URL-loading
// decision, and the decision's answers.

#include "platform/web_view/web_uri.h"

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <optional>

namespace siteshell::platform {

/// How a page asked for the window whose first navigation is decided: the engine's kind of window
/// (a link's new tab, background tab or window; a script's pop-up with its own size), and whether
/// a script opened it with `window.open`, keeping its opener to talk to.
struct NewWindowRequest {
    enum class Kind { tab, backgroundTab, window, popup };
    Kind kind = Kind::tab;
    bool openedByScript = false;
};

/// What the page asks to navigate to, as the component reports it to the URL-loading decision.
struct NavigationAction {
    enum class Kind { linkClicked, typed, formSubmitted, backForward, reload, redirect, other };

    /// Absent when the engine reports no address.
    std::optional<WebUri> url;
    bool isForMainFrame = true;
    Kind kind = Kind::other;
    /// Whether the user pressed a key or a mouse button in the page a moment before (for an
    /// address that could go to another application: a press that no launch has used yet).
    bool hasUserActivation = false;
    /// The address of the page in which the user followed a link; absent for every other
    /// navigation (a redirect, a frame's, a script's), whose origin the engine does not tell.
    std::optional<QUrl> initiatorOrigin = {};
    /// The window that shows the page, where a question about the navigation belongs; null
    /// when the page has none (yet).
    QPointer<QWidget> window = {};
    /// For the first navigation of a window that a page asked for: how it asked.
    std::optional<NewWindowRequest> newWindow = {};
};

enum class NavigationActionPolicy { cancel, allow };

} // namespace siteshell::platform
