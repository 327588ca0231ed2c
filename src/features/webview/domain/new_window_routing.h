#pragma once
// Where a page goes that a page asked to open in a new window: a window of the program, or the
// user's browser. Other sites go to the browser, as in a browser's app mode; the site's own
// pages and the pop-ups that a script keeps talking to (an identity provider's sign-in) stay.

#include "platform/web_view/navigation_action.h"

namespace siteshell {

enum class NewWindowRoute { keepInProgram, openInBrowser };

/// `siteOrigin`: whether the new window's address is one of the site's own origins;
/// `userInitiated`: whether a press of the user asked for it (the browser opens only then).
NewWindowRoute routeNewWindow(const platform::NewWindowRequest &request, bool siteOrigin, bool userInitiated);

} // namespace siteshell
