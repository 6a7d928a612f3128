#include "RIDuzudidodUravavi/DeviceControl/SimulatorXPCConnector.h"

#include "RIDuzudidodUravavi/DeviceControl/CoreSimulatorDeviceAccess.h"
#include "RIDuzudidodUravavi/DeviceControl/SimDeviceNamespace.h"
#include "RIDuzudidodUravavi/DeviceControl/SimulatorXPCConnectionError.h"
#include "RIDuzudidodUravavi/Simulator/Simulator.h"
#include "RIDuzudidodUravavi/Simulator/SimulatorQueues.h"

namespace riduzudidoduravavi {

SimulatorXPCConnector::SimulatorXPCConnector(std::shared_ptr<const SimulatorXPCNamespace> xpcNamespace)
    : m_namespace(std::move(xpcNamespace))
{
}

SimulatorXPCConnector SimulatorXPCConnector::simulator(const Simulator& simulator)
{
    // The work queue lives until the process ends, so the namespace only borrows it.
    const std::shared_ptr<duzudevi::SerialQueue> workQueue(SimulatorQueues::workQueue(), [](duzudevi::SerialQueue*) {});
    return SimulatorXPCConnector(
        std::make_shared<SimDeviceNamespace>(std::make_shared<CoreSimulatorDeviceAccess>(simulator.device()), workQueue));
}

XPCObject SimulatorXPCConnector::connect(const QString& service) const
{
    const QString state = m_namespace->simulatorState();
    if (state != QLatin1String("Booted"))
        throw SimulatorXPCConnectionError::notBooted(service, state);
    return m_namespace->lookup(service);
}

QCoro::Task<> SimulatorXPCConnector::bootFinished(duzudevi::CancellationToken cancellation) const
{
    return m_namespace->bootFinished(std::move(cancellation));
}

} // namespace riduzudidoduravavi
