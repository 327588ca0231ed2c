#pragma once
// Work that can wait until the program has started, so that it does not compete with the first
// page for the processor and the network (the chrome's images from the site, say).

#include <QObject>

#include <chrono>
#include <functional>

namespace siteshell::platform {

/// Holds back work handed to runAfterStartUp() until releaseStartUpWork() is called (the first
/// page has loaded) or `longest` has passed, whichever comes first. The program calls it as it
/// starts; where no one does (tests, tools), such work runs at once.
void holdWorkUntilStarted(std::chrono::milliseconds longest);

/// Runs the work held back, and any handed over later at once.
void releaseStartUpWork();

/// Runs `work` now, or once start-up is over while it is held back; never after `context` is gone.
void runAfterStartUp(QObject *context, std::function<void()> work);

} // namespace siteshell::platform
