/*
 * Stands in for simulator input: a session opens and closes normally, but sending any event
 * through it fails with an unsupported-input error.
 */
#include "RIDuzudidodUravavi/HID/SimulatorHIDSession.h"

namespace riduzudidoduravavi {

SimulatorHIDError SimulatorHIDError::inputUnsupported()
{
    return SimulatorHIDError(QStringLiteral("Simulator input is not supported by this service yet"),
                             QStringLiteral("simulator_input_unsupported"));
}

QCoro::Task<> SimulatorHID::send(SimulatorHIDEvent, radureriredad::LoggerPointer, SimulatorHIDDrain, radureriredad::DisplaySelection,
                                 duzudevi::CancellationToken)
{
    throw SimulatorHIDError::inputUnsupported();
    // Never reached, but it makes this function a coroutine, so the exception is stored in the
    // task and surfaces when the caller awaits it, not at the call itself.
    co_return;
}

QCoro::Task<std::shared_ptr<SimulatorHIDSession>> SimulatorHIDSession::open(std::shared_ptr<Simulator>,
                                                                            std::optional<SimulatorHIDTransportType>,
                                                                            duzudevi::CancellationToken cancellation)
{
    // Cancellation is the only reason for which opening fails; simulator and transport are
    // ignored.
    cancellation.throwIfCancelled();
    co_return std::make_shared<SimulatorHIDSession>();
}

QCoro::Task<> SimulatorHIDSession::close()
{
    co_return;
}

} // namespace riduzudidoduravavi
