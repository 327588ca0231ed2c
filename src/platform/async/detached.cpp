#include "platform/async/detached.h"

#include "platform/console.h"

#include <QString>

#include <utility>

namespace siteshell::platform {
namespace {

// Both parameters are taken by value, so they live in the coroutine frame and outlast the
// startDetached() call that made them.
QCoro::Task<> runGuarded(QCoro::Task<> task, std::function<void(std::exception_ptr)> onError)
{
    try {
        co_await std::move(task);
    } catch (...) {
        onError(std::current_exception());
    }
}

} // namespace

QString describeError(std::exception_ptr error)
{
    try {
        // Rethrowing is the way to reach the type behind an exception_ptr; the pointer must not be
        // null.
        std::rethrow_exception(std::move(error));
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

void reportUnhandledError(std::exception_ptr error)
{
    printErrorLine(u"Unhandled asynchronous error: " + describeError(std::move(error)));
}

void startDetached(QCoro::Task<> task, std::function<void(std::exception_ptr)> onError)
{
    // The guard task is dropped at once; the coroutine frame frees itself when it finishes.
    runGuarded(std::move(task), std::move(onError));
}

void startDetached(QCoro::Task<> task)
{
    startDetached(std::move(task), &reportUnhandledError);
}

} // namespace siteshell::platform
