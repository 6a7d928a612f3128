/*
 * Awaits the lock on the simulator's purple transport, while the shake is posted synchronously to
 * the device.
 */
#include "RIDuzudidodUravavi/HID/Commands/SimulatorHardwareCommands.h"

#include "RIDuzudidodUravavi/HID/Purple/SimulatorPurpleHIDTransport.h"
#include "RIDuzudidodUravavi/Simulator/Simulator.h"

namespace riduzudidoduravavi {

namespace {

const QString shakeNotification = QStringLiteral("com.apple.UIKit.SimulatorShake");

} // namespace

QCoro::Task<> SimulatorHardwareCommands::lock()
{
    const std::shared_ptr<SimulatorPurpleHIDTransport> purple = SimulatorPurpleHIDTransport::of(m_simulator);
    co_await purple->sendLock();
}

void SimulatorHardwareCommands::shake() const
{
    // Failure arrives as a false result plus an exception pointer, which must be set by then, as
    // rethrowing a null one is undefined.
    std::exception_ptr refusal;
    if (!m_simulator->device()->postDarwinNotification(shakeNotification, &refusal))
        std::rethrow_exception(refusal);
}

} // namespace riduzudidoduravavi
