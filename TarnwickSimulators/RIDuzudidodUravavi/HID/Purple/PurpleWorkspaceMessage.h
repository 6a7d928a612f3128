#pragma once

#include "RIDuzudidodUravavi/HID/Events/SimulatorHIDValues.h"

#include <QByteArray>

#include <cstdint>

namespace riduzudidoduravavi {

// The messages of the simulator's workspace port, SpringBoard's inbox for
// orientation changes and the lock button: 112 bytes built, all zero but the
// fields written, of which the first 108 (the size the header states) are sent.
namespace PurpleWorkspaceMessage {

inline constexpr int builtBytes = 112;
inline constexpr int sentBytes = 108;
inline constexpr int remotePortOffset = 8;

QByteArray orientation(SimulatorHIDDeviceOrientation orientation);
QByteArray lockButton();
// The message as it goes to a port: the port in its header, cut to the sent size.
QByteArray addressedTo(const QByteArray& message, std::uint32_t port);

} // namespace PurpleWorkspaceMessage

} // namespace riduzudidoduravavi
