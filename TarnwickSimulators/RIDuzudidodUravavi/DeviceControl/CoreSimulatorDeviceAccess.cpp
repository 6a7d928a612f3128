/*
 * Adapts a framework device to the narrow interface the device-control channel uses, turning its
 * numeric state into a word and its thrown lookup refusal into a returned value.
 */
#include "RIDuzudidodUravavi/DeviceControl/CoreSimulatorDeviceAccess.h"

#include "RADurerirEdad/Targets/TargetState.h"

namespace riduzudidoduravavi {

CoreSimulatorDeviceAccess::CoreSimulatorDeviceAccess(std::shared_ptr<coresim::SimDevice> device)
    : m_device(std::move(device))
{
}

QString CoreSimulatorDeviceAccess::stateString() const
{
    return radureriredad::stateText(radureriredad::targetStateOrUnknown(m_device->state()));
}

std::variant<coresim::ServicePort, std::optional<coresim::CoreSimulatorError>> CoreSimulatorDeviceAccess::lookUpPort(const QString& service) const
{
    try {
        return m_device->lookup(service);
    } catch (const coresim::CoreSimulatorError& error) {
        // The optional is always filled here; the interface also allows an empty one.
        return std::optional<coresim::CoreSimulatorError>(error);
    }
}

} // namespace riduzudidoduravavi
