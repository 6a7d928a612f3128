/*
 * Passes the events of one exchange from a producer to a consumer through a queue guarded by a
 * mutex. Copies of the object share one state. yield and finish change that state under the lock,
 * take out the registered wait, and wake it once the lock is released; nextOf then looks at the
 * state again.
 */
#include "MCP/MCPHTTPEvents.h"

#include "Foundation/FirstOutcome.h"

#include <QCoroFuture>

#include <deque>
#include <mutex>

namespace duzudevi {

struct MCPHTTPEvents::Shared {
    std::mutex mutex;
    std::deque<MCPHTTPEvent> queue;
    bool finished = false;
    std::exception_ptr failure;
    // The consumer's wait for the next event or the end, while it waits.
    std::shared_ptr<FirstOutcome<void>> waiter;

    // Under the lock: the wait to wake once the lock is let go.
    std::shared_ptr<FirstOutcome<void>> takeWaiter() { return std::exchange(waiter, nullptr); }
};

namespace {

void wake(const std::shared_ptr<FirstOutcome<void>>& waiter)
{
    // Called without the lock, because what settle sets off may need the same mutex, which is not
    // recursive.
    if (waiter)
        waiter->settle();
}

} // namespace

MCPHTTPEvents::MCPHTTPEvents()
    : m_shared(std::make_shared<Shared>())
{
}

QCoro::Task<std::optional<MCPHTTPEvent>> MCPHTTPEvents::next() const
{
    return nextOf(m_shared);
}

QCoro::Task<std::optional<MCPHTTPEvent>> MCPHTTPEvents::nextOf(std::shared_ptr<Shared> shared)
{
    // A wake-up carries no event; it only says that something changed, so the state is read afresh
    // each time.
    for (;;) {
        QFuture<void> woken;
        {
            std::scoped_lock lock(shared->mutex);
            // The queue is looked at before the end, so events that came before a failure are
            // still delivered.
            if (!shared->queue.empty()) {
                std::optional<MCPHTTPEvent> event = std::move(shared->queue.front());
                shared->queue.pop_front();
                co_return event;
            }
            if (shared->finished) {
                if (shared->failure)
                    std::rethrow_exception(shared->failure);
                co_return std::nullopt;
            }
            // Registered under the same lock that found the queue empty. Otherwise an event could
            // arrive in between and wake nobody.
            shared->waiter = std::make_shared<FirstOutcome<void>>();
            woken = shared->waiter->future();
        }
        co_await woken;
    }
}

void MCPHTTPEvents::yield(MCPHTTPEvent event) const
{
    std::shared_ptr<FirstOutcome<void>> waiter;
    {
        std::scoped_lock lock(m_shared->mutex);
        if (m_shared->finished)
            return;
        m_shared->queue.push_back(std::move(event));
        waiter = m_shared->takeWaiter();
    }
    wake(waiter);
}

void MCPHTTPEvents::finish(std::exception_ptr failure) const
{
    std::shared_ptr<FirstOutcome<void>> waiter;
    {
        std::scoped_lock lock(m_shared->mutex);
        if (m_shared->finished)
            return;
        // Events not yet read stay in the queue.
        m_shared->finished = true;
        m_shared->failure = std::move(failure);
        waiter = m_shared->takeWaiter();
    }
    wake(waiter);
}

bool MCPHTTPEvents::isFinished() const
{
    std::scoped_lock lock(m_shared->mutex);
    return m_shared->finished;
}

} // namespace duzudevi
