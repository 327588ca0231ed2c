#pragma once
// The one way to start a task that nobody awaits.

#include <QCoro/QCoroTask>

#include <exception>
#include <functional>
#include <utility>

namespace siteshell::platform {

/// Starts `task` without awaiting it. An exception that escapes it is reported as an unhandled
/// asynchronous error (one line on standard error) instead of being lost or crashing the program.
void startDetached(QCoro::Task<> task);

/// As above, but an escaping exception is handed to `onError` instead of being reported.
void startDetached(QCoro::Task<> task, std::function<void(std::exception_ptr)> onError);

/// Writes the one standard-error line for an unhandled asynchronous error.
void reportUnhandledError(std::exception_ptr error);

/// Carries out `action` (a user's click, handled inside the event loop, which nothing may be thrown
/// out of) and reports what it throws as an unhandled error.
template <typename Action> void runReportingErrors(Action &&action)
{
    try {
        std::forward<Action>(action)();
    } catch (...) {
        reportUnhandledError(std::current_exception());
    }
}

/// The text of an exception, for diagnostics ("unknown error" for non-standard exceptions).
QString describeError(std::exception_ptr error);

} // namespace siteshell::platform
