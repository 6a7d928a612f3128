#pragma once

#include "RADurerirEdad/Targets/TargetCommands.h"

#include <memory>

namespace riduzudidoduravavi {

class Simulator;

// Shuts a simulator down and reboots it.
class SimulatorPowerCommands : public radureriredad::PowerCommands {
public:
    explicit SimulatorPowerCommands(std::shared_ptr<Simulator> simulator);

    // Returns once the simulator is shut down; one still being created is
    // waited for first; an unknown state is refused.
    QCoro::Task<> shutdown() override { return shutdown(duzudevi::CancellationToken()); }
    QCoro::Task<> shutdown(duzudevi::CancellationToken cancellation);
    QCoro::Task<> reboot() override;

private:
    std::shared_ptr<Simulator> m_simulator;
};

} // namespace riduzudidoduravavi
