#pragma once

#include "Foundation/UserFacingError.h"

#include <QFuture>
#include <QPromise>

#include <atomic>
#include <exception>
#include <type_traits>
#include <utility>

namespace duzudevi {

// What awaiting a FirstOutcome throws when every event source let it go
// without settling it.
class AbandonedError : public UserFacingError {
public:
    AbandonedError()
        : UserFacingError(QStringLiteral("The work ended without a result."), QStringLiteral("abandoned"))
    {
    }
};

// The first of several competing events (a reply finished, a timer fired,
// the work was cancelled), which may arrive from any thread; later ones are
// ignored. A coroutine awaits future() and resumes on its own thread.
//
// It always settles: when the last owner lets it go unsettled, the future
// fails with AbandonedError, so no one ever awaits a future that can never
// finish, or one cancelled without a result. Share it through a
// std::shared_ptr held by the event sources; a waiter that holds only the
// future learns when they are all gone.
template<class Outcome>
class FirstOutcome {
public:
    FirstOutcome() { m_promise.start(); }
    ~FirstOutcome() { fail(std::make_exception_ptr(AbandonedError())); }

    FirstOutcome(const FirstOutcome&) = delete;
    FirstOutcome& operator=(const FirstOutcome&) = delete;

    // With the outcome, or with nothing when Outcome is void. Returns whether
    // this event was the first.
    template<class... Value>
    bool settle(Value&&... value)
    {
        static_assert(sizeof...(Value) == (std::is_void_v<Outcome> ? 0 : 1));
        if (m_settled.exchange(true))
            return false;
        if constexpr (!std::is_void_v<Outcome>)
            m_promise.addResult(std::forward<Value>(value)...);
        m_promise.finish();
        return true;
    }

    // The waiter's co_await rethrows the error.
    bool fail(std::exception_ptr error)
    {
        if (m_settled.exchange(true))
            return false;
        m_promise.setException(std::move(error));
        m_promise.finish();
        return true;
    }

    QFuture<Outcome> future() { return m_promise.future(); }

private:
    std::atomic_bool m_settled{false};
    QPromise<Outcome> m_promise;
};

// Runs the work and settles the outcome with its result, or fails it with
// what the work threw.
template<class Outcome, class Work>
void settleWithResultOf(FirstOutcome<Outcome>& outcome, Work& work)
{
    try {
        if constexpr (std::is_void_v<Outcome>) {
            work();
            outcome.settle();
        } else {
            outcome.settle(work());
        }
    } catch (...) {
        outcome.fail(std::current_exception());
    }
}

} // namespace duzudevi
