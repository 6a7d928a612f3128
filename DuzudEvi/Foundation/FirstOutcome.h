#pragma once

#include <QFuture>
#include <QPromise>

#include <atomic>

namespace duzudevi {

// The first of several competing events (a reply finished, a timer fired,
// the work was cancelled), which may arrive from any thread; later ones are
// ignored. A coroutine awaits future() and resumes on its own thread. Share
// it through a std::shared_ptr so every event source can outlive the waiter.
template<class Outcome>
class FirstOutcome {
public:
    FirstOutcome() { m_promise.start(); }

    FirstOutcome(const FirstOutcome&) = delete;
    FirstOutcome& operator=(const FirstOutcome&) = delete;

    // Returns whether this event was the first.
    bool settle(Outcome outcome)
    {
        if (m_settled.exchange(true))
            return false;
        m_promise.addResult(std::move(outcome));
        m_promise.finish();
        return true;
    }

    QFuture<Outcome> future() { return m_promise.future(); }

private:
    std::atomic_bool m_settled{false};
    QPromise<Outcome> m_promise;
};

} // namespace duzudevi
