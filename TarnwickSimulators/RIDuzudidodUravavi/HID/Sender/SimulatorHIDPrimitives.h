#pragma once

#include "RIDuzudidodUravavi/HID/Events/SimulatorHIDEvent.h"
#include "RIDuzudidodUravavi/HID/Routing/SimulatorHIDRoute.h"

#include <QCoroTask>

namespace riduzudidoduravavi {

// The five primitive operations both touch transports carry. Each returns
// once its message has left the host, not once the simulator acted on it.
class SimulatorHIDPrimitives {
public:
    virtual ~SimulatorHIDPrimitives() = default;

    virtual QCoro::Task<> touch(SimulatorHIDDirection direction, double x, double y, SimulatorHIDEdge edge, OptionalHIDRoute route) = 0;
    virtual QCoro::Task<> twoFingerTouch(SimulatorHIDDirection direction, HIDPoint finger1, HIDPoint finger2, OptionalHIDRoute route) = 0;
    virtual QCoro::Task<> button(SimulatorHIDDirection direction, SimulatorHIDButton button) = 0;
    virtual QCoro::Task<> keyboard(SimulatorHIDDirection direction, std::uint32_t keyCode) = 0;
    virtual QCoro::Task<> remoteButton(SimulatorHIDDirection direction, SimulatorHIDRemoteButton button) = 0;
};

} // namespace riduzudidoduravavi
