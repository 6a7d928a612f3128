#pragma once

#include "RIDuzudidodUravavi/Displays/DisplayCommands.h"
#include "RIDuzudidodUravavi/Displays/DisplayConfigurationTracker.h"
#include "RIDuzudidodUravavi/Displays/DisplayIdentityCache.h"

#include "RADurerirEdad/Targets/DisplaySelection.h"
#include "RADurerirEdad/Targets/TargetDetails.h"

#include <chrono>
#include <memory>

namespace riduzudidoduravavi {

class Simulator;

// How the service asks one booted simulator about its displays: one report
// at a time from its device-control service, or the reports it pushes. One
// per simulator, kept in its command cache; it holds the simulator weakly,
// so everything that needs it fails with "Simulator deallocated" once it is
// gone, while the tracker and the identity cache stay usable.
class SimulatorDisplayCommands : public DisplayCommands, public std::enable_shared_from_this<SimulatorDisplayCommands> {
public:
    static constexpr std::chrono::milliseconds followingInterval{250};
    static constexpr std::chrono::milliseconds detailsSettling{5000};

    // The simulator's one display-commands object, built on first use.
    static std::shared_ptr<SimulatorDisplayCommands> of(Simulator& simulator);
    explicit SimulatorDisplayCommands(const std::shared_ptr<Simulator>& simulator);

    // A device-control failure comes back as a failed report; a gone
    // simulator or a version or encoding failure is thrown.
    QCoro::Task<SimulatorDisplayReport> report(duzudevi::CancellationToken cancellation) override;
    QCoro::Task<std::vector<SimulatorTouchscreen>> touchscreens(duzudevi::CancellationToken cancellation) override;
    DisplayIdentityCache& identities() override { return m_identities; }
    DisplayConfigurationTracker& configurationTracker() override { return m_configurationTracker; }
    radureriredad::AsyncChannel<SimulatorDisplayReport> reportPushes() override;
    radureriredad::LoggerPointer logger() const override;

    // Every new configuration while the consumer reads.
    radureriredad::AsyncChannel<SimulatorDisplayConfiguration> configurations();
    // The configuration once the layout stops moving, or the last one read when the time is up.
    QCoro::Task<SimulatorDisplayConfiguration> configuration(std::chrono::milliseconds settledWithin,
                                                             duzudevi::CancellationToken cancellation);
    QCoro::Task<SimulatorDisplay> activeDisplay(radureriredad::DisplaySelection selection, std::chrono::milliseconds settledWithin,
                                                duzudevi::CancellationToken cancellation);
    // One read's resolution, without waiting for a settled layout (see DisplayReading::resolveOnce).
    QCoro::Task<SimulatorDisplayResolution> resolveDisplayOnce(duzudevi::CancellationToken cancellation);
    // The displays detail of a booted simulator; only a cancellation is thrown.
    QCoro::Task<radureriredad::TargetDetail<std::vector<radureriredad::TargetDisplayDescription>>>
    displayDescriptions(duzudevi::CancellationToken cancellation);

private:
    std::shared_ptr<Simulator> requireSimulator() const;

    std::weak_ptr<Simulator> m_simulator;
    DisplayIdentityCache m_identities;
    DisplayConfigurationTracker m_configurationTracker;
};

// One display of a configuration as a target detail: sizes in pixels as the person sees them.
radureriredad::TargetDisplayDescription describeDisplay(const SimulatorDisplay& display);

} // namespace riduzudidoduravavi
