#pragma once

#include "Foundation/FirstOutcome.h"

#include <QCoroFuture>
#include <QCoroTask>

#include <exception>
#include <memory>
#include <utility>

namespace duzudevi {

// The one outcome of a task that many wait for. The task starts at once
// (QCoro tasks are eager) and is driven to its end by the outcome itself, not
// by any waiter: a waiter that gives up does not end the work, and every
// waiter gets the same value, or the same error rethrown. Value must be
// copyable. One thread: the task and its waiters resume on the thread that
// made the outcome.
template<class Value>
class SharedOutcome {
public:
    explicit SharedOutcome(QCoro::Task<Value> task)
        : m_outcome(std::make_shared<FirstOutcome<Value>>())
        , m_future(m_outcome->future())
    {
        drive(std::move(task), m_outcome);
    }

    // Waits for the task's end; any number of waiters, before or after it.
    QCoro::Task<Value> wait() const { return waitFor(m_future); }

    bool isFinished() const { return m_future.isFinished(); }

private:
    static QCoro::Task<> drive(QCoro::Task<Value> task, std::shared_ptr<FirstOutcome<Value>> outcome)
    {
        try {
            if constexpr (std::is_void_v<Value>) {
                co_await std::move(task);
                outcome->settle();
            } else {
                Value value = co_await std::move(task);
                outcome->settle(std::move(value));
            }
        } catch (...) {
            outcome->fail(std::current_exception());
        }
    }

    static QCoro::Task<Value> waitFor(QFuture<Value> future)
    {
        if constexpr (std::is_void_v<Value>)
            co_await future;
        else
            co_return co_await future;
    }

    std::shared_ptr<FirstOutcome<Value>> m_outcome;
    QFuture<Value> m_future;
};

} // namespace duzudevi
