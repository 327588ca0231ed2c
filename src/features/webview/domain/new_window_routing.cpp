#include "features/webview/domain/new_window_routing.h"

namespace siteshell {

NewWindowRoute routeNewWindow(const platform::NewWindowRequest &request, bool siteOrigin, bool userInitiated)
{
    using Kind = platform::NewWindowRequest::Kind;
    if (siteOrigin) {
        return NewWindowRoute::keepInProgram;
    }
    // A script's window that keeps its opener, or a pop-up of a size of its own, is a part of the
    // site's page (sign-in, payment): it talks back to its opener.
    if (request.openedByScript || request.kind == Kind::popup) {
        return NewWindowRoute::keepInProgram;
    }
    // A link the user followed into a new window. Without the user, no other program is started:
    // the window stays in the program, as the pop-ups a site was allowed.
    return userInitiated ? NewWindowRoute::openInBrowser : NewWindowRoute::keepInProgram;
}

} // namespace siteshell
