#include "RIDuzudidodUravavi/Simulator/SimulatorPowerCommands.h"

#include "RIDuzudidodUravavi/Errors/SimulatorStateError.h"
#include "RIDuzudidodUravavi/Lifecycle/SimulatorLifecycleCommands.h"
#include "RIDuzudidodUravavi/Lifecycle/TargetStateWaits.h"
#include "RIDuzudidodUravavi/Simulator/Simulator.h"

namespace riduzudidoduravavi {

using radureriredad::TargetState;

SimulatorPowerCommands::SimulatorPowerCommands(std::shared_ptr<Simulator> simulator)
    : m_simulator(std::move(simulator))
{
}

QCoro::Task<> SimulatorPowerCommands::shutdown(duzudevi::CancellationToken cancellation)
{
    std::shared_ptr<Simulator> simulator = m_simulator;
    const QString udid = simulator->udid();
    simulator->logger()->debug()->log(QStringLiteral("Starting Safe Shutdown of ") + udid);
    if (simulator->state() == TargetState::creating)
        co_await targetResolveLeavesState(simulator, TargetState::creating, std::nullopt, cancellation);
    const TargetState state = simulator->state();
    if (state == TargetState::shutdown) {
        simulator->logger()->debug()->log(QStringLiteral("Shutdown of ") + udid
                                          + QStringLiteral(" succeeded as it is already shutdown"));
        co_return;
    }
    if (state == TargetState::unknown)
        throw SimulatorStateError::unknownState(QStringLiteral("shut down"));
    simulator->logger()->log(QStringLiteral("Shutting down Simulator ") + udid);
    co_await simulator->device()->shutdownAsync();
    co_await targetResolveState(simulator, TargetState::shutdown, std::nullopt, cancellation);
}

QCoro::Task<> SimulatorPowerCommands::reboot()
{
    std::shared_ptr<Simulator> simulator = m_simulator;
    co_await shutdown(duzudevi::CancellationToken());
    std::shared_ptr<SimulatorLifecycleCommands> lifecycle = simulator->lifecycleCommands();
    co_await lifecycle->boot(SimulatorBootConfiguration::defaultConfiguration(), duzudevi::CancellationToken());
}

} // namespace riduzudidoduravavi
