#pragma once
// The requests to end that the system sends a process (SIGTERM at shutdown or logout, SIGHUP when
// its terminal goes away, SIGINT for Ctrl+C), turned into a call on the UI thread, so that the
// program can end as it does when the user closes it.

#include <functional>

class QObject;

namespace siteshell::platform {

/// Calls `quit` in the event loop of the UI thread each time the process is asked to end by one
/// of those signals. `context` owns the watch. Installed once, after the application object
/// exists; elsewhere than on Unix it does nothing (and answers false).
bool callOnQuitSignals(QObject *context, std::function<void(int signal)> quit);

} // namespace siteshell::platform
