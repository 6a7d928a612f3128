#include "RIDuzudidodUravavi/DeviceControl/SimulatorXPCConnector.h"

#include "RIDuzudidodUravavi/DeviceControl/SimulatorXPCConnectionError.h"

namespace riduzudidoduravavi {

SimulatorXPCConnector::SimulatorXPCConnector(std::shared_ptr<const SimulatorXPCNamespace> xpcNamespace)
    : m_namespace(std::move(xpcNamespace))
{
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
