#include "StandInGuests/BootstrapFolderDevice.h"

#include "RIDuzudidodUravavi/XPC/SeqPacketSocket.h"

#include <QFileInfo>

using riduzudidoduravavi::coresim::CoreSimulatorError;
using riduzudidoduravavi::coresim::ServicePort;

namespace standinguests {

BootstrapFolderDevice::BootstrapFolderDevice(QString bootstrapFolder, std::function<QString()> stateString)
    : m_bootstrapFolder(std::move(bootstrapFolder))
    , m_stateString(std::move(stateString))
{
}

QString BootstrapFolderDevice::stateString() const
{
    return m_stateString();
}

std::variant<ServicePort, std::optional<CoreSimulatorError>> BootstrapFolderDevice::lookUpPort(const QString& service) const
{
    if (service.isEmpty() || service.contains(QLatin1Char('/')))
        return std::optional<CoreSimulatorError>(CoreSimulatorError(2, QStringLiteral("Invalid service name ") + service));
    const QString path = m_bootstrapFolder + QLatin1Char('/') + service;
    if (!QFileInfo::exists(path))
        return std::optional<CoreSimulatorError>(
            CoreSimulatorError(CoreSimulatorError::serviceNotVendedCode, service + QStringLiteral(" is not vended by this simulator")));
    const int socket = riduzudidoduravavi::SeqPacketSocket::connectTo(path);
    if (socket < 0)
        return std::optional<CoreSimulatorError>(CoreSimulatorError(3, service + QStringLiteral(" did not accept a connection")));
    return ServicePort{socket, path};
}

} // namespace standinguests
