#pragma once

#include "Foundation/CancellationToken.h"
#include "Foundation/FirstOutcome.h"

#include <QCoroFuture>
#include <QCoroTask>

#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace radureriredad {

// An unbounded stream of values from any thread to one consuming coroutine.
// It ends once: finished or failed by the producer, or cancelled by the
// consumer (a cancelled wait cancels it). The termination callback runs
// exactly once when it ends, outside the lock, so a producer hears that
// nobody listens any more. Copies share one channel.
template<class Value>
class AsyncChannel {
public:
    AsyncChannel()
        : m_state(std::make_shared<State>())
    {
    }

    // A channel that holds only the newest value not yet received: a burst
    // of sends between two receives leaves one value.
    static AsyncChannel keepingNewestOnly()
    {
        AsyncChannel channel;
        channel.m_state->newestOnly = true;
        return channel;
    }

    // Set before the channel can end; it runs at once when it has ended already.
    void onTermination(std::function<void()> callback) const
    {
        {
            std::scoped_lock lock(m_state->mutex);
            if (!m_state->ended) {
                m_state->termination = std::move(callback);
                return;
            }
        }
        callback();
    }

    // False once the channel has ended: the value is dropped.
    bool send(Value value) const
    {
        std::shared_ptr<duzudevi::FirstOutcome<std::optional<Value>>> receiver;
        {
            std::scoped_lock lock(m_state->mutex);
            if (m_state->ended)
                return false;
            if (!m_state->receiver) {
                if (m_state->newestOnly)
                    m_state->values.clear();
                m_state->values.push_back(std::move(value));
                return true;
            }
            receiver = std::exchange(m_state->receiver, nullptr);
        }
        receiver->settle(std::optional<Value>(std::move(value)));
        return true;
    }

    // Values sent before still arrive; then next() gives none.
    void finish() const { end(nullptr); }
    // Values sent before still arrive; then next() throws the error.
    void fail(std::exception_ptr error) const { end(std::move(error)); }
    // The consumer's end: queued values are dropped.
    void cancel() const
    {
        {
            std::scoped_lock lock(m_state->mutex);
            m_state->values.clear();
        }
        end(std::make_exception_ptr(duzudevi::CancelledError()));
    }

    // The next value, or none once finished. A cancelled wait cancels the channel.
    QCoro::Task<std::optional<Value>> next(duzudevi::CancellationToken cancellation) const
    {
        QFuture<std::optional<Value>> arrived = registerReceiver();
        const duzudevi::CancellationRegistration registration = cancelWhenCancelled(cancellation);
        co_return co_await arrived;
    }

private:
    struct State {
        std::mutex mutex;
        std::deque<Value> values;
        std::shared_ptr<duzudevi::FirstOutcome<std::optional<Value>>> receiver;
        bool ended = false;
        bool newestOnly = false;
        std::exception_ptr failure;
        std::function<void()> termination;
    };

    duzudevi::CancellationRegistration cancelWhenCancelled(const duzudevi::CancellationToken& cancellation) const
    {
        return duzudevi::CancellationRegistration(cancellation, [channel = *this] { channel.cancel(); });
    }

    QFuture<std::optional<Value>> registerReceiver() const
    {
        auto receiver = std::make_shared<duzudevi::FirstOutcome<std::optional<Value>>>();
        QFuture<std::optional<Value>> arrived = receiver->future();
        std::unique_lock lock(m_state->mutex);
        if (!m_state->values.empty()) {
            Value value = std::move(m_state->values.front());
            m_state->values.pop_front();
            lock.unlock();
            receiver->settle(std::optional<Value>(std::move(value)));
        } else if (m_state->ended) {
            const std::exception_ptr failure = m_state->failure;
            lock.unlock();
            if (failure)
                receiver->fail(failure);
            else
                receiver->settle(std::optional<Value>());
        } else {
            m_state->receiver = std::move(receiver);
        }
        return arrived;
    }

    void end(std::exception_ptr failure) const
    {
        std::shared_ptr<duzudevi::FirstOutcome<std::optional<Value>>> receiver;
        std::function<void()> termination;
        {
            std::scoped_lock lock(m_state->mutex);
            if (m_state->ended)
                return;
            m_state->ended = true;
            m_state->failure = failure;
            termination = std::move(m_state->termination);
            // A waiting receiver means nothing is queued.
            receiver = std::exchange(m_state->receiver, nullptr);
        }
        if (receiver) {
            if (failure)
                receiver->fail(failure);
            else
                receiver->settle(std::optional<Value>());
        }
        if (termination)
            termination();
    }

    std::shared_ptr<State> m_state;
};

} // namespace radureriredad
