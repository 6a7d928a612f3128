/*
 * Supplies the opening and closing functions with which SimulatorSharedConnection manages one
 * shared SimulatorHID, and ties its disconnect to that of the vendor-defined transport. The
 * opening function holds the simulator weakly, because these commands live in the simulator's own
 * command cache and a strong pointer would keep both alive.
 */
#include "RIDuzudidodUravavi/HID/Commands/SimulatorHIDCommands.h"

#include "RIDuzudidodUravavi/Errors/SimulatorStateError.h"
#include "RIDuzudidodUravavi/Simulator/Simulator.h"

namespace riduzudidoduravavi {

namespace {

QCoro::Task<std::shared_ptr<SimulatorHID>> openSharedHID(std::weak_ptr<Simulator> weakSimulator, DTUHIDConnectionTiming timing)
{
    const std::shared_ptr<Simulator> simulator = weakSimulator.lock();
    if (!simulator)
        throw WeakTargetError::simulator();
    // The opening is shared between callers, so it runs with its own token instead of the one a
    // single caller passed to connect().
    co_return co_await SimulatorHID::open(simulator, std::nullopt, duzudevi::CancellationToken(), timing);
}

// The close runs with a token of its own, so nobody's cancellation cuts it short.
QCoro::Task<> closeSharedHID(std::shared_ptr<SimulatorHID> hid) { co_await hid->close(duzudevi::CancellationToken()); }

} // namespace

SimulatorHIDCommands::SimulatorHIDCommands(const std::shared_ptr<Simulator>& simulator, DTUHIDConnectionTiming timing)
    : m_input([weakSimulator = std::weak_ptr<Simulator>(simulator), timing] { return openSharedHID(weakSimulator, timing); }, closeSharedHID)
    , m_vendorDefined(simulator, timing)
{
}

std::shared_ptr<SimulatorHIDCommands> SimulatorHIDCommands::of(const std::shared_ptr<Simulator>& simulator)
{
    return simulator->commandCache().resolve<SimulatorHIDCommands>([&simulator] { return std::make_shared<SimulatorHIDCommands>(simulator); });
}

QCoro::Task<std::shared_ptr<SimulatorHID>> SimulatorHIDCommands::connect(duzudevi::CancellationToken cancellation)
{
    co_return co_await m_input.connection(std::move(cancellation));
}

QCoro::Task<> SimulatorHIDCommands::disconnect()
{
    // A QCoro task starts running when it is called, so the shared HID is already being dropped
    // while the vendor transport disconnects; the task is awaited last.
    QCoro::Task<> closing = m_input.disconnect();
    co_await m_vendorDefined.disconnect();
    co_await std::move(closing);
}

QCoro::Task<> SimulatorHIDCommands::disconnectOf(std::shared_ptr<Simulator> simulator)
{
    const std::shared_ptr<SimulatorHIDCommands> commands = of(simulator);
    co_await commands->disconnect();
}

} // namespace riduzudidoduravavi
