#pragma once

#include "RADurerirEdad/Targets/TargetCommands.h"

#include "Foundation/BootClock.h"

#include <memory>

namespace riduzudidoduravavi {

class Simulator;

// Shuts a simulator down and reboots it.
class SimulatorPowerCommands : public radureriredad::PowerCommands {
public:
    explicit SimulatorPowerCommands(std::shared_ptr<Simulator> simulator);

    // Returns once the simulator is shut down, at once when it already is.
    // One still being created is waited for (stateTimeout), then erased and
    // waited for again; an unknown state is refused. The framework's code
    // 164 (already shut down) counts as success.
    QCoro::Task<> shutdown() override { return shutdown(duzudevi::CancellationToken()); }
    QCoro::Task<> shutdown(duzudevi::CancellationToken cancellation);
    QCoro::Task<> reboot() override;

    // How long the waits around creation last, and the clock they are
    // measured on; tests give a clock they move.
    double stateTimeout;
    duzudevi::BootClock::Source clock = duzudevi::BootClock::now;

private:
    QCoro::Task<> shutDownDevice(duzudevi::CancellationToken cancellation);
    QCoro::Task<> eraseCreatingDevice(duzudevi::CancellationToken cancellation);

    std::shared_ptr<Simulator> m_simulator;
};

} // namespace riduzudidoduravavi
