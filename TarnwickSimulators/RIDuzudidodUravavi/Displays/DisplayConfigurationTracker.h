#pragma once

#include "RIDuzudidodUravavi/Displays/DisplayRead.h"
#include "RIDuzudidodUravavi/Displays/SimulatorDisplayConfiguration.h"
#include "RIDuzudidodUravavi/Displays/SimulatorDisplayResolution.h"

#include <memory>
#include <mutex>
#include <optional>
#include <variant>

namespace riduzudidoduravavi {

class DisplayConfigurationFollower;

// Per simulator: the configuration of the newest settled report, reads
// ordered by sequence number so an older read never overwrites a newer one,
// and every new configuration handed to the follower while the lock is held
// (lock order: tracker first, follower second).
class DisplayConfigurationTracker {
public:
    using Outcome = std::variant<SimulatorDisplayConfiguration, SimulatorCoreDeviceError>;
    struct Recorded {
        Outcome outcome;
        SimulatorDisplayResolution resolution;
    };

    DisplayConfigurationTracker();
    ~DisplayConfigurationTracker();

    // The number for the next read; the first is 1.
    quint64 nextSequence();
    // The configuration of the newest settled report, none before the first.
    std::optional<SimulatorDisplayConfiguration> latest() const;
    // Records a read; a stale read gets the newest recorded outcome instead.
    Recorded record(const DisplayRead& read);
    // record() without the resolution; throws the report's device-control error.
    SimulatorDisplayConfiguration configuration(const DisplayRead& read);

    const std::shared_ptr<DisplayConfigurationFollower>& follower() const { return m_follower; }

private:
    struct Current {
        SimulatorDisplayConfiguration configuration;
        std::vector<SimulatorInteractionDisplay> basis;
    };
    struct Newest {
        quint64 sequence = 0;
        SimulatorDisplayConfiguration configuration;
        SimulatorDisplayResolution resolution;
    };

    SimulatorDisplayConfiguration buildConfiguration(const SimulatorDisplayReport& report,
                                                     const SimulatorDisplayResolution& resolution);

    mutable std::mutex m_lock;
    std::optional<Current> m_current;
    std::optional<Newest> m_newest;
    quint64 m_sequence = 0;
    std::shared_ptr<DisplayConfigurationFollower> m_follower;
};

} // namespace riduzudidoduravavi
