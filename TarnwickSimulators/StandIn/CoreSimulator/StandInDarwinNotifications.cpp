/*
 * Keeps observers by number and delivers posted notifications on each observer's own queue.
 * Registering answers through a completion whose outcome can be chosen beforehand: a token, an
 * error, neither, or held back until releaseHeld. The token leads back here to remove its
 * observer. One mutex guards the shared state, and handlers and completions are queued after it is
 * released, so they may call in again.
 */
#include "StandIn/CoreSimulator/StandInDarwinNotifications.h"

#include "RIDuzudidodUravavi/CoreSimulator/CoreSimulatorError.h"

#include "Foundation/ReleaseOnMainThread.h"

namespace standin {

using riduzudidoduravavi::coresim::SimDarwinNotificationToken;

namespace {

class StandInDarwinToken final : public SimDarwinNotificationToken {
public:
    StandInDarwinToken(std::weak_ptr<StandInDarwinNotifications> notifications, quint64 observer)
        : m_notifications(std::move(notifications))
        , m_observer(observer)
    {
    }

    void invalidate() override
    {
        // The token holds the notifications weakly, so it does not keep them alive, and
        // invalidating after they are gone does nothing.
        if (const std::shared_ptr<StandInDarwinNotifications> notifications = m_notifications.lock())
            notifications->invalidate(m_observer);
    }

private:
    std::weak_ptr<StandInDarwinNotifications> m_notifications;
    quint64 m_observer;
};

} // namespace

std::shared_ptr<SimDarwinNotificationToken> StandInDarwinNotifications::tokenFor(quint64 observer)
{
    // The object must be owned by a shared_ptr; otherwise the weak pointer is empty and the token
    // could not remove its observer.
    return std::make_shared<StandInDarwinToken>(weak_from_this(), observer);
}

void StandInDarwinNotifications::observe(const QString& name, std::shared_ptr<duzudevi::SerialQueue> queue,
                                         std::function<void()> handler,
                                         riduzudidoduravavi::coresim::SimDarwinNotificationCompletion completion)
{
    quint64 observer = 0;
    Completion next = Completion::token;
    QString errorText;
    {
        std::scoped_lock lock(m_mutex);
        // Counts up and is not reused, so an old token cannot remove a later observer.
        observer = ++m_lastObserver;
        m_observers[observer] = Observer{name, queue, std::move(handler)};
        // The chosen outcome serves one registration; the next one gets a plain token again unless
        // completeNextWith is called once more.
        next = std::exchange(m_next, Completion::token);
        errorText = m_nextError;
        // Without a token nothing stays registered.
        if (next == Completion::neither)
            m_observers.erase(observer);
        if (next == Completion::held) {
            // The observer stays registered while its completion waits, so posts already reach it
            // before it has a token.
            m_held = Held{observer, queue, std::move(completion)};
            return;
        }
    }
    // In the error case the completion gets this token along with the error and the observer stays
    // registered, so the caller still has to invalidate it.
    std::shared_ptr<SimDarwinNotificationToken> token = tokenFor(observer);
    queue->async([next, errorText, token, completion = std::move(completion)] {
        if (next == Completion::token)
            completion(token, nullptr);
        else if (next == Completion::error)
            completion(token, std::make_exception_ptr(riduzudidoduravavi::coresim::CoreSimulatorError(7, errorText)));
        else
            completion(nullptr, nullptr);
    });
}

void StandInDarwinNotifications::releaseHeld()
{
    std::optional<Held> held;
    {
        std::scoped_lock lock(m_mutex);
        // Taking the held completion out under the lock means that two calls cannot both run it;
        // the second finds nothing and returns.
        held.swap(m_held);
    }
    if (!held)
        return;
    std::shared_ptr<SimDarwinNotificationToken> token = tokenFor(held->observer);
    held->queue->async([token, completion = std::move(held->completion)] { completion(token, nullptr); });
}

void StandInDarwinNotifications::post(const QString& name)
{
    // The receivers are copied first and queued without the lock. An observer invalidated after
    // the copy can therefore still get this notification once.
    std::vector<Observer> receivers;
    {
        std::scoped_lock lock(m_mutex);
        for (const auto& [id, observer] : m_observers) {
            if (observer.name == name)
                receivers.push_back(observer);
        }
    }
    for (const Observer& receiver : receivers)
        receiver.queue->async(receiver.handler);
}

std::optional<quint64> StandInDarwinNotifications::state(const QString& name) const
{
    std::scoped_lock lock(m_mutex);
    const auto found = m_states.find(name);
    // A name that was never set reads as 0 rather than as no value.
    return found == m_states.end() ? std::optional<quint64>(0) : std::optional<quint64>(found->second);
}

void StandInDarwinNotifications::setState(const QString& name, quint64 value)
{
    std::scoped_lock lock(m_mutex);
    m_states[name] = value;
}

void StandInDarwinNotifications::completeNextWith(Completion completion, QString errorText)
{
    std::scoped_lock lock(m_mutex);
    m_next = completion;
    m_nextError = std::move(errorText);
}

bool StandInDarwinNotifications::holdsRegistration() const
{
    std::scoped_lock lock(m_mutex);
    return m_held.has_value();
}

std::size_t StandInDarwinNotifications::observerCount() const
{
    std::scoped_lock lock(m_mutex);
    return m_observers.size();
}

std::size_t StandInDarwinNotifications::invalidatedTokenCount() const
{
    std::scoped_lock lock(m_mutex);
    // Counts observers that were really removed, so invalidating a token twice adds one, not two.
    return m_invalidated;
}

void StandInDarwinNotifications::invalidate(quint64 observer)
{
    std::optional<Observer> removed;
    {
        std::scoped_lock lock(m_mutex);
        const auto found = m_observers.find(observer);
        if (found == m_observers.end())
            return;
        // Moved out before the erase, so the handler and the queue are not destroyed while the
        // mutex is held.
        removed = std::move(found->second);
        m_observers.erase(found);
        ++m_invalidated;
    }
    // Invalidation runs on the observer's queue, which must not end on its own thread.
    duzudevi::releaseOnMainThread(std::move(*removed));
}

} // namespace standin
