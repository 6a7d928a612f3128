#pragma once

#include "RIDuzudidodUravavi/Configuration/SimulatorBootConfiguration.h"
#include "RIDuzudidodUravavi/CoreSimulator/SimDevice.h"

#include "RADurerirEdad/Async/PollDeadline.h"
#include "RADurerirEdad/Targets/TargetCommands.h"

#include <QUrl>
#include <memory>
#include <optional>

namespace riduzudidoduravavi {

class Simulator;

// Boots a simulator, waits for it to reach or leave a state, brings the
// Simulator application forward and opens URLs in it.
class SimulatorLifecycleCommands : public radureriredad::LifecycleCommands {
public:
    explicit SimulatorLifecycleCommands(std::shared_ptr<Simulator> simulator);

    // A booted simulator is left alone; any state but shut down is refused.
    QCoro::Task<> boot(SimulatorBootConfiguration configuration, duzudevi::CancellationToken cancellation);
    QCoro::Task<> resolveState(radureriredad::TargetState state, duzudevi::CancellationToken cancellation) override;
    QCoro::Task<> resolveLeavesState(radureriredad::TargetState state,
                                     duzudevi::CancellationToken cancellation) override;
    QCoro::Task<> resolveUsable(std::optional<radureriredad::PollDeadline> deadline,
                                duzudevi::CancellationToken cancellation);
    QCoro::Task<> focus();
    // Up to three attempts in a row.
    QCoro::Task<> open(QUrl url);

    // "persist" true unless tied to this process, and the environment.
    static coresim::SimDeviceBootOptions bootOptions(const SimulatorBootConfiguration& configuration);

private:
    std::shared_ptr<Simulator> m_simulator;
};

// Waits for the booted state, then for a final boot status, logging its changes.
QCoro::Task<> verifySimulatorIsBooted(std::shared_ptr<Simulator> simulator,
                                      std::optional<radureriredad::PollDeadline> deadline,
                                      duzudevi::CancellationToken cancellation);

} // namespace riduzudidoduravavi
