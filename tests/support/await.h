#pragma once
// Runs a nested event loop until a task completes, rethrowing what the task threw, and fails the
// test when the task takes longer than its timeout instead of leaving the test hanging.
// (QCoro::waitFor never returns when the task throws, nor when the task never completes.)

#include <QCoro/QCoroTask>
#include <QEventLoop>
#include <QPointer>
#include <QString>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <source_location>
#include <type_traits>
#include <utility>

namespace siteshell::testing {

/// How long an await waits for its task unless the caller says otherwise.
inline constexpr std::chrono::milliseconds kAwaitTimeout{10'000};

namespace detail {

template <typename T> struct Outcome {
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value{};
    std::exception_ptr error;
    bool done = false;
    /// The loop that waits for the task; gone once the waiting has given up.
    QPointer<QEventLoop> loop;
};

// The outcome is shared: a task that outlives its timeout still completes into it later.
template <typename T> QCoro::Task<> settle(QCoro::Task<T> task, std::shared_ptr<Outcome<T>> outcome)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
        } else {
            outcome->value.emplace(co_await std::move(task));
        }
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->done = true;
    if (outcome->loop) {
        outcome->loop->quit();
    }
}

} // namespace detail

/// The result of `task`, waited for `timeout` at most; past it, the test fails at the caller's
/// line and stops there.
template <typename T>
T await(QCoro::Task<T> task, std::chrono::milliseconds timeout = kAwaitTimeout,
        std::source_location where = std::source_location::current())
{
    QEventLoop loop;
    auto outcome = std::make_shared<detail::Outcome<T>>();
    outcome->loop = &loop;
    auto settling = detail::settle(std::move(task), outcome);
    if (!outcome->done) {
        QTimer deadline;
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
        deadline.start(timeout);
        loop.exec();
    }
    outcome->loop = nullptr;
    if (!outcome->done) {
        const QString message =
            QStringLiteral("The awaited task did not complete within %1 ms").arg(qlonglong(timeout.count()));
        QTest::qFail(qPrintable(message), where.file_name(), int(where.line()));
        // Ends the test function here, as a failed QVERIFY does: there is no result to return.
        QTest::Internal::throwOnFail();
    }
    if (outcome->error) {
        std::rethrow_exception(outcome->error);
    }
    if constexpr (!std::is_void_v<T>) {
        return std::move(*outcome->value);
    }
}

} // namespace siteshell::testing
