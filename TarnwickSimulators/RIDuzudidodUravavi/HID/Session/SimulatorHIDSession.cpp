/*
 * Assembles everything a HID session needs and hands it out behind a small handle. Opening first
 * negotiates the touch transport, then adds a crown transport, an operation lease and a view of
 * the displays, and builds one SimulatorHID from them. The handle shares ownership of that object,
 * so copies of a session send through, and close, the same one.
 */
#include "RIDuzudidodUravavi/HID/Session/SimulatorHIDSession.h"

#include "RIDuzudidodUravavi/Displays/SimulatorDisplayCommands.h"
#include "RIDuzudidodUravavi/HID/Operations/DisplayCommandsHIDDisplays.h"
#include "RIDuzudidodUravavi/HID/Session/SimulatorHIDTransportChoice.h"
#include "RIDuzudidodUravavi/Simulator/Simulator.h"

namespace riduzudidoduravavi {

namespace {

// Key codes and touch points can be a password or a signature, so only a
// debug build writes them, whatever the simulator's setting asks.
SimulatorHIDEventLogging permittedLogging(SimulatorHIDEventLogging asked)
{
#ifdef NDEBUG
    Q_UNUSED(asked);
    return SimulatorHIDEventLogging::redacted;
#else
    return asked;
#endif
}

} // namespace

QCoro::Task<std::shared_ptr<SimulatorHID>> SimulatorHID::open(std::shared_ptr<Simulator> simulator, std::optional<SimulatorHIDTransportType> transport,
                                                              duzudevi::CancellationToken cancellation, DTUHIDConnectionTiming timing)
{
    // Negotiation comes first because it can fail or be cancelled; the exception then leaves
    // before the other parts are made. The simulator is passed by copy since the lines below still
    // use it.
    SimulatorHIDTransport negotiated = co_await negotiateHIDTransport(simulator, transport, cancellation, timing);
    auto crown = std::make_shared<SimulatorCrownHIDTransport>(simulator, timing);
    // The lease comes from the simulator's command cache, not from this session, and the lambda
    // only supplies one for the cache to hold. A lease made directly here would belong to this
    // session alone.
    std::shared_ptr<SimulatorHIDOperationLease> lease = simulator->commandCache().resolve<SimulatorHIDOperationLease>(
        [] { return std::make_shared<SimulatorHIDOperationLease>(); });
    auto displays = std::make_shared<DisplayCommandsHIDDisplays>(SimulatorDisplayCommands::of(*simulator));
    co_return std::make_shared<SimulatorHID>(std::move(negotiated), std::move(crown), std::move(lease), std::move(displays),
                                             permittedLogging(simulator->hidEventLogging()));
}

QCoro::Task<SimulatorHIDSession> SimulatorHIDSession::open(std::shared_ptr<Simulator> simulator, std::optional<SimulatorHIDTransportType> transport,
                                                           duzudevi::CancellationToken cancellation, DTUHIDConnectionTiming timing)
{
    co_return SimulatorHIDSession(co_await SimulatorHID::open(std::move(simulator), transport, std::move(cancellation), timing));
}

QCoro::Task<> SimulatorHIDSession::close() const
{
    // The coroutine keeps its own reference, so the HID object outlives the wait even if the
    // session handle is destroyed meanwhile. Nothing after the suspension may touch this.
    const std::shared_ptr<SimulatorHID> hid = m_hid;
    co_await hid->close(duzudevi::CancellationToken());
}

} // namespace riduzudidoduravavi
