#pragma once

#include "RIDuzudidodUravavi/DeviceControl/SimulatorDeviceAccess.h"

#include <functional>

namespace standinguests {

// A stand-in device as the device-control channel sees it: its services are
// the sockets in its bootstrap folder, and a missing one is reported as the
// framework reports a service the runtime does not vend (code 405).
class BootstrapFolderDevice : public riduzudidoduravavi::SimulatorDeviceAccess {
public:
    // The state reader gives the device's state word now.
    BootstrapFolderDevice(QString bootstrapFolder, std::function<QString()> stateString);

    QString stateString() const override;
    std::variant<riduzudidoduravavi::coresim::ServicePort, std::optional<riduzudidoduravavi::coresim::CoreSimulatorError>> lookUpPort(const QString& service) const override;

private:
    const QString m_bootstrapFolder;
    const std::function<QString()> m_stateString;
};

} // namespace standinguests
