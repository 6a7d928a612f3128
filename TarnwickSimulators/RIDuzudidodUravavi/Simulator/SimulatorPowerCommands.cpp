/*
 * Brings a simulator to the shutdown state and reboots it. The state is read once at the start and
 * picks the path: a device already shut down needs nothing, one still being created is given time
 * to settle and erased if it does not, and the remaining known states go through the framework's
 * shutdown call. Both working paths end by waiting until the simulator itself reports shutdown.
 * Reboot is this same shutdown followed by a boot with the default configuration.
 */
#include "RIDuzudidodUravavi/Simulator/SimulatorPowerCommands.h"

#include "RIDuzudidodUravavi/CoreSimulator/CoreSimulatorError.h"
#include "RIDuzudidodUravavi/Errors/SimulatorStateError.h"
#include "RIDuzudidodUravavi/Lifecycle/SimulatorLifecycleCommands.h"
#include "RIDuzudidodUravavi/Lifecycle/TargetStateWaits.h"
#include "RIDuzudidodUravavi/Simulator/Simulator.h"

#include "RADurerirEdad/Logging/ControlCoreGlobalConfiguration.h"

namespace riduzudidoduravavi {

using radureriredad::PollDeadline;
using radureriredad::TargetState;

namespace {

// The framework's answer when the device is already shut down.
constexpr qint64 alreadyShutDownCode = 164;

} // namespace

SimulatorPowerCommands::SimulatorPowerCommands(std::shared_ptr<Simulator> simulator)
    : stateTimeout(radureriredad::ControlCoreGlobalConfiguration::regularTimeout)
    , m_simulator(std::move(simulator))
{
}

QCoro::Task<> SimulatorPowerCommands::shutdown(duzudevi::CancellationToken cancellation)
{
    // The copy lives in the coroutine frame, so the simulator stays alive across every suspension
    // below.
    std::shared_ptr<Simulator> simulator = m_simulator;
    const QString udid = simulator->udid();
    simulator->logger()->debug()->log(QStringLiteral("Starting Safe Shutdown of ") + udid);
    const TargetState state = simulator->state();
    if (state == TargetState::unknown)
        throw SimulatorStateError::unknownState(QStringLiteral("prepare for usage"));
    if (state == TargetState::shutdown) {
        simulator->logger()->debug()->log(QStringLiteral("Shutdown of ") + udid
                                          + QStringLiteral(" succeeded as it is already shutdown"));
        co_return;
    }
    if (state != TargetState::creating) {
        co_await shutDownDevice(cancellation);
        co_return;
    }
    // A co_await is not allowed inside a catch handler, so the flag carries the failed wait out to
    // where the erase can be awaited.
    bool resolved = true;
    try {
        const PollDeadline deadline{stateTimeout, QStringLiteral("Simulator to resolve state Shutdown"), clock};
        co_await targetResolveState(simulator, TargetState::shutdown, deadline, cancellation);
    } catch (const duzudevi::CancelledError&) {
        // Rethrown separately so that a cancelled wait never goes on to erase the device.
        throw;
    } catch (const std::exception&) {
        resolved = false;
    }
    // The erase path waits up to stateTimeout again, so a device stuck in creation can take two
    // such waits plus the erase itself.
    if (!resolved)
        co_await eraseCreatingDevice(cancellation);
}

QCoro::Task<> SimulatorPowerCommands::shutDownDevice(duzudevi::CancellationToken cancellation)
{
    std::shared_ptr<Simulator> simulator = m_simulator;
    simulator->logger()->debug()->log(QStringLiteral("Shutting down Simulator ") + simulator->udid());
    try {
        co_await simulator->device()->shutdownAsync();
    } catch (const coresim::CoreSimulatorError& error) {
        // Another framework error leaves here; code 164 is only logged, and the wait below still
        // confirms the state.
        if (error.errorCode() != alreadyShutDownCode)
            throw;
        simulator->logger()->log(QStringLiteral("Got Error Code ") + QString::number(error.errorCode())
                                 + QStringLiteral(" from shutdown, simulator is already shutdown"));
    }
    // No deadline is passed, unlike in the two waits around creation.
    co_await targetResolveState(simulator, TargetState::shutdown, std::nullopt, cancellation);
}

QCoro::Task<> SimulatorPowerCommands::eraseCreatingDevice(duzudevi::CancellationToken cancellation)
{
    std::shared_ptr<Simulator> simulator = m_simulator;
    // Its limit starts with the wait; made before the erase, which may outlive these commands.
    const PollDeadline deadline{stateTimeout, QStringLiteral("Simulator to transition from Creating -> Shutdown"), clock};
    simulator->logger()->debug()->log(QStringLiteral("Erasing Simulator ") + simulator->udid());
    co_await simulator->device()->eraseContentsAndSettingsAsync();
    co_await targetResolveState(simulator, TargetState::shutdown, deadline, cancellation);
}

QCoro::Task<> SimulatorPowerCommands::reboot()
{
    std::shared_ptr<Simulator> simulator = m_simulator;
    // Both steps get an empty token, so the caller has no means to cancel a reboot. If the
    // shutdown throws, the boot is not reached.
    co_await shutdown(duzudevi::CancellationToken());
    std::shared_ptr<SimulatorLifecycleCommands> lifecycle = simulator->lifecycleCommands();
    co_await lifecycle->boot(SimulatorBootConfiguration::defaultConfiguration(), duzudevi::CancellationToken());
}

} // namespace riduzudidoduravavi
