#include "RIDuzudidodUravavi/Displays/DisplayConfigurationFollower.h"

#include <vector>

namespace riduzudidoduravavi {

using Configurations = radureriredad::AsyncChannel<SimulatorDisplayConfiguration>;

Configurations DisplayConfigurationFollower::subscribe(std::chrono::milliseconds interval, Start start)
{
    Configurations channel;
    const QUuid identifier = QUuid::createUuid();
    std::scoped_lock delivery(m_delivery);
    std::optional<SimulatorDisplayConfiguration> last;
    {
        std::scoped_lock state(m_state);
        m_subscribers.emplace(identifier, Subscriber{channel, interval});
        last = m_last;
        if (!m_following) {
            const duzudevi::CancellationToken stop;
            start(stop);
            m_following = stop;
        }
    }
    channel.onTermination([weakSelf = weak_from_this(), identifier] {
        if (const auto self = weakSelf.lock())
            self->remove(identifier);
    });
    if (last)
        channel.send(*last);
    return channel;
}

void DisplayConfigurationFollower::remove(const QUuid& identifier)
{
    std::optional<duzudevi::CancellationToken> stopped;
    {
        std::scoped_lock state(m_state);
        m_subscribers.erase(identifier);
        if (m_subscribers.empty() && m_following) {
            stopped = std::exchange(m_following, std::nullopt);
            m_last.reset();
        }
    }
    if (stopped)
        stopped->cancel();
}

void DisplayConfigurationFollower::deliver(const SimulatorDisplayConfiguration& configuration)
{
    std::scoped_lock delivery(m_delivery);
    std::vector<Configurations> receivers;
    {
        std::scoped_lock state(m_state);
        if (m_subscribers.empty() || m_last == configuration)
            return;
        m_last = configuration;
        for (const auto& [identifier, subscriber] : m_subscribers)
            receivers.push_back(subscriber.channel);
    }
    for (const Configurations& receiver : receivers)
        receiver.send(configuration);
}

std::chrono::milliseconds DisplayConfigurationFollower::pollingInterval(std::chrono::milliseconds fallback) const
{
    std::scoped_lock state(m_state);
    if (m_subscribers.empty())
        return fallback;
    std::chrono::milliseconds smallest = m_subscribers.begin()->second.interval;
    for (const auto& [identifier, subscriber] : m_subscribers)
        smallest = std::min(smallest, subscriber.interval);
    return smallest;
}

bool DisplayConfigurationFollower::isFollowing() const
{
    std::scoped_lock state(m_state);
    return m_following.has_value();
}

} // namespace riduzudidoduravavi
