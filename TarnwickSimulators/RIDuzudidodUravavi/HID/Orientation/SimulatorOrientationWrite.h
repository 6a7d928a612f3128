#pragma once

#include "RIDuzudidodUravavi/HID/Events/SimulatorHIDValues.h"
#include "RIDuzudidodUravavi/HID/Orientation/SimulatorDeviceOrientation.h"

#include "Foundation/CancellationToken.h"

#include <QCoroTask>

#include <memory>

namespace riduzudidoduravavi {

class Simulator;

// Turns a booted simulator: an orientation-picker report when its guest
// keeps a device motion state, else the workspace port's orientation
// message. Returns once the message was taken, not once the display turned.
// unknown, faceUp and faceDown throw SimulatorOrientationError before anything is asked.
QCoro::Task<> writeOrientation(std::shared_ptr<Simulator> simulator, SimulatorDeviceOrientation orientation, duzudevi::CancellationToken cancellation);
QCoro::Task<> writeOrientation(std::shared_ptr<Simulator> simulator, SimulatorHIDDeviceOrientation orientation, SimulatorOrientationConvention convention,
                               duzudevi::CancellationToken cancellation);

// The orientation picker's word for an orientation ("pud" for upside down).
QString orientationPickerWord(SimulatorHIDDeviceOrientation orientation);
// The orientation the workspace port is sent: under the device convention the landscape sides are exchanged.
SimulatorHIDDeviceOrientation workspacePortOrientation(SimulatorHIDDeviceOrientation orientation, SimulatorOrientationConvention convention);

} // namespace riduzudidoduravavi
