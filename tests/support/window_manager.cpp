/*
 * Sends a widget's native window a WM_PROTOCOLS client message carrying WM_DELETE_WINDOW over a
 * separate X connection, so that Qt receives the close request from outside.
 */
#include "support/window_manager.h"

#include <QWidget>

#ifdef SITESHELL_TEST_HAS_X11
#include <X11/Xlib.h>
#endif

namespace siteshell::testing {

bool closeAsWindowManager(QWidget *window)
{
#ifdef SITESHELL_TEST_HAS_X11
    // A connection of its own, as the window manager's is.
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        return false;
    }
    const auto id = static_cast<Window>(window->winId());
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = id;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const bool sent = XSendEvent(display, id, False, NoEventMask, &event) != 0;
    // XSendEvent queues the message in this connection's buffer. Its nonzero result means the
    // event could be encoded, not that the window closed.
    XFlush(display);
    XCloseDisplay(display);
    return sent;
#else
    Q_UNUSED(window);
    return false;
#endif
}

} // namespace siteshell::testing
