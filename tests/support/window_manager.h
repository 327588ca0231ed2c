#pragma once
// Closes a window the way a window manager does: a WM_DELETE_WINDOW message from another X
// client, which Qt handles differently from QWidget::close() (a window that a modal dialog
// blocks, for one, ignores it).

class QWidget;

namespace siteshell::testing {

/// Sends `window` the window manager's request to close; false where there is no X display.
bool closeAsWindowManager(QWidget *window);

} // namespace siteshell::testing
