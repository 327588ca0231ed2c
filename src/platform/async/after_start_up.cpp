/*
 * Keeps a queue of work while a flag says that start-up is still going on. Holding sets the flag
 * and starts a single-shot timer; an explicit release or the timer's end clears the flag and runs
 * the queue in the order it was handed over.
 */
#include "platform/async/after_start_up.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <utility>
#include <vector>

namespace siteshell::platform {

namespace {

struct HeldWork {
    QPointer<QObject> context;
    std::function<void()> work;
};

bool held = false;

/// Ends the hold after its longest wait, even when no page ever loads.
QPointer<QTimer> &longestHold()
{
    static QPointer<QTimer> timer;
    return timer;
}

std::vector<HeldWork> &heldWork()
{
    static std::vector<HeldWork> work;
    return work;
}

} // namespace

void holdWorkUntilStarted(std::chrono::milliseconds longest)
{
    held = true;
    if (!longestHold()) {
        longestHold() = new QTimer(QCoreApplication::instance());
        longestHold()->setSingleShot(true);
        QObject::connect(longestHold(), &QTimer::timeout, longestHold(), &releaseStartUpWork);
    }
    // Holding again while the timer runs restarts it with the new wait.
    longestHold()->start(longest);
}

void releaseStartUpWork()
{
    // The flag falls before the queue runs, so work that hands over more work has it run at once,
    // and a second release does nothing.
    if (!std::exchange(held, false)) {
        return;
    }
    if (longestHold()) {
        longestHold()->stop();
    }
    for (HeldWork &item : std::exchange(heldWork(), {})) {
        if (item.context) {
            item.work();
        }
    }
}

void runAfterStartUp(QObject *context, std::function<void()> work)
{
    if (!held) {
        work();
        return;
    }
    heldWork().push_back({context, std::move(work)});
}

} // namespace siteshell::platform
