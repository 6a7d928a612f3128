/*
 * Keeps a simulator for hardware gestures and answers a shake with an unsupported-input error.
 */
#include "RIDuzudidodUravavi/HID/SimulatorHardwareCommands.h"

#include "RIDuzudidodUravavi/HID/SimulatorHIDSession.h"

namespace riduzudidoduravavi {

SimulatorHardwareCommands::SimulatorHardwareCommands(std::shared_ptr<Simulator> simulator)
    : m_simulator(std::move(simulator))
{
}

QCoro::Task<> SimulatorHardwareCommands::shake(duzudevi::CancellationToken cancellation)
{
    // Checked first, so a cancelled call reports its cancellation and not the unsupported input.
    cancellation.throwIfCancelled();
    throw SimulatorHIDError::inputUnsupported();
    co_return;
}

} // namespace riduzudidoduravavi
