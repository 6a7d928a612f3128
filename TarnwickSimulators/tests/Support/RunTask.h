#pragma once

#include <QCoroTask>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>

namespace simtest {

// Guards a test against a hang; never a speed goal.
inline constexpr std::chrono::milliseconds hangLimit{60000};

// Drives a coroutine to its end on the event loop and returns its result or
// rethrows what it threw.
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

// Runs the event loop until the condition holds or the hang limit passes.
template<class Condition>
bool spinUntil(Condition condition, std::chrono::milliseconds timeout = hangLimit)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (condition())
            loop.quit();
    });
    QTimer::singleShot(timeout, &loop, &QEventLoop::quit);
    poll.start(5);
    if (!condition())
        loop.exec();
    return condition();
}

} // namespace simtest
