#pragma once

#include "RADurerirEdad/Async/WithTimeout.h"
#include "RADurerirEdad/Async/PollDeadline.h"

#include "Foundation/CancellationToken.h"
#include "Foundation/FirstOutcome.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QFuture>

#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <variant>
#include <vector>

namespace radureriredad {

// The value of an event that carries none (QCoro's tasks keep
// std::monostate for themselves).
struct Happened {
    bool operator==(const Happened&) const = default;
};

// Something that happens once, with a value or an error, which any number of
// coroutines await before or after it happened. Copies share one event. Only
// the first completion counts; waiters are resumed outside the lock, each
// exactly once, on their own thread's event loop.
template<class Value>
class AsyncEvent {
public:
    // The value, or what the event failed with.
    using Outcome = std::variant<Value, std::exception_ptr>;

    AsyncEvent()
        : m_state(std::make_shared<State>())
    {
    }

    bool hasHappened() const
    {
        std::scoped_lock lock(m_state->mutex);
        return m_state->outcome.has_value();
    }

    std::optional<Outcome> result() const
    {
        std::scoped_lock lock(m_state->mutex);
        return m_state->outcome;
    }

    // The value when the event happened with one, else none.
    std::optional<Value> value() const
    {
        std::scoped_lock lock(m_state->mutex);
        if (m_state->outcome && std::holds_alternative<Value>(*m_state->outcome))
            return std::get<Value>(*m_state->outcome);
        return std::nullopt;
    }

    // Both return whether this completion was the first.
    bool happen(Value value = Value()) const { return complete(Outcome(std::in_place_index<0>, std::move(value))); }
    bool fail(std::exception_ptr error) const { return complete(Outcome(std::in_place_index<1>, std::move(error))); }

    // Ends with CancelledError when the token is cancelled first; an event
    // that has happened gives its outcome even to a cancelled waiter.
    QCoro::Task<Value> wait(duzudevi::CancellationToken cancellation) const
    {
        QFuture<Value> settled = registerWaiter(&cancellation);
        co_return co_await settled;
    }

    QCoro::Task<Value> waitIgnoringCancellation() const
    {
        QFuture<Value> settled = registerWaiter(nullptr);
        co_return co_await settled;
    }

    // As wait(), bounded: throws PollTimeoutError when the time passes first;
    // the event itself is not affected.
    QCoro::Task<Value> wait(double timeout, QString waitingFor, duzudevi::CancellationToken cancellation) const
    {
        std::function<QCoro::Task<Value>(duzudevi::CancellationToken)> operation = waitOperation();
        std::function<std::exception_ptr()> timedOut = timeoutError(PollDeadline{timeout, std::move(waitingFor)});
        co_return co_await withTimeout<Value>(timeout, std::move(timedOut), std::move(operation),
                                              std::move(cancellation));
    }

private:
    using Waiter = std::shared_ptr<duzudevi::FirstOutcome<Value>>;

    // Made outside the coroutines: GCC 12 mishandles lambdas that capture a coroutine's locals.
    std::function<QCoro::Task<Value>(duzudevi::CancellationToken)> waitOperation() const
    {
        const AsyncEvent event = *this;
        return [event](duzudevi::CancellationToken inner) { return event.wait(std::move(inner)); };
    }

    static std::function<std::exception_ptr()> timeoutError(PollDeadline deadline)
    {
        return [deadline] { return std::make_exception_ptr(PollTimeoutError(deadline)); };
    }

    struct State {
        std::mutex mutex;
        std::optional<Outcome> outcome;
        std::map<quint64, Waiter> waiters;
        quint64 nextKey = 1;
        // Cancellation hooks of the waiters, ended when the event completes.
        std::map<quint64, std::shared_ptr<duzudevi::CancellationRegistration>> registrations;
    };

    static void resume(const Waiter& waiter, const Outcome& outcome)
    {
        if (outcome.index() == 0)
            waiter->settle(std::get<0>(outcome));
        else
            waiter->fail(std::get<1>(outcome));
    }

    bool complete(Outcome outcome) const
    {
        std::map<quint64, Waiter> waiters;
        std::map<quint64, std::shared_ptr<duzudevi::CancellationRegistration>> registrations;
        {
            std::scoped_lock lock(m_state->mutex);
            if (m_state->outcome)
                return false;
            m_state->outcome = outcome;
            waiters.swap(m_state->waiters);
            registrations.swap(m_state->registrations);
        }
        for (const auto& [key, waiter] : waiters)
            resume(waiter, outcome);
        return true;
    }

    QFuture<Value> registerWaiter(const duzudevi::CancellationToken* cancellation) const
    {
        auto waiter = std::make_shared<duzudevi::FirstOutcome<Value>>();
        QFuture<Value> settled = waiter->future();
        quint64 key = 0;
        {
            std::unique_lock lock(m_state->mutex);
            if (m_state->outcome) {
                const Outcome outcome = *m_state->outcome;
                lock.unlock();
                resume(waiter, outcome);
                return settled;
            }
            if (cancellation && cancellation->isCancelled()) {
                lock.unlock();
                waiter->fail(std::make_exception_ptr(duzudevi::CancelledError()));
                return settled;
            }
            key = m_state->nextKey++;
            m_state->waiters.emplace(key, waiter);
        }
        if (cancellation)
            watchCancellation(*cancellation, key);
        return settled;
    }

    void watchCancellation(const duzudevi::CancellationToken& cancellation, quint64 key) const
    {
        std::weak_ptr<State> weakState = m_state;
        std::function<void()> removeWaiter = [weakState, key] {
            const std::shared_ptr<State> state = weakState.lock();
            if (!state)
                return;
            Waiter removed;
            {
                std::scoped_lock lock(state->mutex);
                const auto found = state->waiters.find(key);
                if (found == state->waiters.end())
                    return;
                removed = found->second;
                state->waiters.erase(found);
            }
            removed->fail(std::make_exception_ptr(duzudevi::CancelledError()));
        };
        auto registration = std::make_shared<duzudevi::CancellationRegistration>(cancellation, std::move(removeWaiter));
        std::scoped_lock lock(m_state->mutex);
        if (!m_state->outcome && m_state->waiters.count(key))
            m_state->registrations.emplace(key, std::move(registration));
    }

    std::shared_ptr<State> m_state;
};

} // namespace radureriredad
