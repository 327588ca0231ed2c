#pragma once
// Awaitables that resume a coroutine in a later turn of the UI event loop.

#include <QCoreApplication>
#include <QMetaObject>

#include <QCoro/QCoroTask>

#include <coroutine>
#include <utility>

namespace siteshell::platform {

/// Suspends the awaiting coroutine and resumes it from a queued call on the event loop, so that
/// whatever follows the co_await never runs inside the caller's own turn.
struct LaterTurn {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) const
    {
        QMetaObject::invokeMethod(QCoreApplication::instance(), [handle] { handle.resume(); }, Qt::QueuedConnection);
    }
    void await_resume() const noexcept {}
};

inline LaterTurn laterTurn()
{
    return {};
}

/// A task that completes with `value` in a later turn, never inside the call.
template <typename T> QCoro::Task<T> completeLater(T value)
{
    co_await laterTurn();
    co_return std::move(value);
}

inline QCoro::Task<> completeLater()
{
    co_await laterTurn();
}

} // namespace siteshell::platform
