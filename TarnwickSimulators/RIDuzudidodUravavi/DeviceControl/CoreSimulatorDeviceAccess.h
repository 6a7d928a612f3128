#pragma once

#include "RIDuzudidodUravavi/CoreSimulator/SimDevice.h"
#include "RIDuzudidodUravavi/DeviceControl/SimulatorDeviceAccess.h"

#include <memory>

namespace riduzudidoduravavi {

// A framework device as the device-control channel sees it.
class CoreSimulatorDeviceAccess : public SimulatorDeviceAccess {
public:
    explicit CoreSimulatorDeviceAccess(std::shared_ptr<coresim::SimDevice> device);

    QString stateString() const override;
    // The framework's refusal becomes the lookup's error; any other failure passes on.
    std::variant<coresim::ServicePort, std::optional<coresim::CoreSimulatorError>> lookUpPort(const QString& service) const override;

private:
    const std::shared_ptr<coresim::SimDevice> m_device;
};

} // namespace riduzudidoduravavi
