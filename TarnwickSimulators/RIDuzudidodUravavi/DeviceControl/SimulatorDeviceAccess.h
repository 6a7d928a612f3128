#pragma once

#include "RIDuzudidodUravavi/CoreSimulator/CoreSimulatorError.h"
#include "RIDuzudidodUravavi/CoreSimulator/ServicePort.h"

#include <QString>

#include <optional>
#include <variant>

namespace riduzudidoduravavi {

// What the device-control channel needs of one simulator device: its state
// and the ports of the services in its bootstrap namespace.
class SimulatorDeviceAccess {
public:
    virtual ~SimulatorDeviceAccess() = default;

    // The state word of the device's state ("Unknown" for a number that names none).
    virtual QString stateString() const = 0;
    // The service's port, or why there is none (the error may be absent, as the framework's may).
    virtual std::variant<coresim::ServicePort, std::optional<coresim::CoreSimulatorError>> lookUpPort(const QString& service) const = 0;
};

} // namespace riduzudidoduravavi
