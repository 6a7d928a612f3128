#pragma once

#include "ScopedHangGuard.h"

#include <QCoroTask>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>

namespace testsupport {

// Drives a coroutine to completion inside a test by running the event loop,
// and returns its result or rethrows what it threw. A task that does not end
// within the timeout (a hang guard, never a speed goal) fails the test with
// an exception.
template<class T>
T runTask(QCoro::Task<T> task, std::chrono::milliseconds timeout = hangLimit)
{
    struct Outcome {
        bool finished = false;
        std::exception_ptr error;
        std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> value;
        QEventLoop loop;
    };
    auto outcome = std::make_shared<Outcome>();

    // The outcome is shared: a task that outlives a timed-out test still has
    // somewhere to write.
    auto driver = [](QCoro::Task<T> inner, std::shared_ptr<Outcome> shared) -> QCoro::Task<> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(inner);
                shared->value = true;
            } else {
                shared->value.emplace(co_await std::move(inner));
            }
        } catch (...) {
            shared->error = std::current_exception();
        }
        shared->finished = true;
        shared->loop.quit();
    };
    driver(std::move(task), outcome);

    if (!outcome->finished) {
        QTimer::singleShot(timeout, &outcome->loop, [loop = &outcome->loop] { loop->quit(); });
        outcome->loop.exec();
    }
    if (!outcome->finished)
        throw std::runtime_error("the task did not finish in time");
    if (outcome->error)
        std::rethrow_exception(outcome->error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*outcome->value);
}

// Runs the event loop until the condition holds or the timeout passes; returns
// whether it holds. Waiting for something to happen, keep the default hang
// limit; a short timeout only suits a check that something does not happen.
template<class Condition>
bool waitUntil(Condition condition, std::chrono::milliseconds timeout = hangLimit)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// Blocks a thread without an event loop (a queue's worker) until the
// condition holds or the hang limit passes; returns whether it holds.
template<class Condition>
bool blockUntil(Condition condition)
{
    const auto deadline = std::chrono::steady_clock::now() + hangLimit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace testsupport
