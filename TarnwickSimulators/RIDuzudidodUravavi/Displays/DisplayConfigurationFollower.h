#pragma once

#include "RIDuzudidodUravavi/Displays/SimulatorDisplayConfiguration.h"

#include "RADurerirEdad/Async/AsyncChannel.h"

#include "Foundation/CancellationToken.h"

#include <QUuid>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace riduzudidoduravavi {

// One simulator's display configuration as a stream that any number of
// subscribers share: one following task feeds them all, runs while anyone
// subscribes, and a newcomer first hears the configuration delivered last.
// Equal consecutive configurations are delivered once. Lock order: the
// tracker's lock, then delivery, then state.
class DisplayConfigurationFollower : public std::enable_shared_from_this<DisplayConfigurationFollower> {
public:
    // Launches the following task, which ends once the given token is cancelled.
    using Start = std::function<void(duzudevi::CancellationToken stop)>;

    // The stream ends only when its consumer cancels it. Never waits.
    radureriredad::AsyncChannel<SimulatorDisplayConfiguration> subscribe(std::chrono::milliseconds interval, Start start);
    void remove(const QUuid& identifier);
    // By the tracker, under its lock, for each newest configuration it derives.
    void deliver(const SimulatorDisplayConfiguration& configuration);

    // The smallest interval the subscribers asked for; the fallback with none.
    std::chrono::milliseconds pollingInterval(std::chrono::milliseconds fallback) const;
    bool isFollowing() const;

private:
    struct Subscriber {
        radureriredad::AsyncChannel<SimulatorDisplayConfiguration> channel;
        std::chrono::milliseconds interval;
    };

    std::mutex m_delivery;
    mutable std::mutex m_state;
    std::map<QUuid, Subscriber> m_subscribers;
    std::optional<duzudevi::CancellationToken> m_following;
    std::optional<SimulatorDisplayConfiguration> m_last;
};

} // namespace riduzudidoduravavi
