#pragma once

#include "RIDuzudidodUravavi/HID/Touchscreens/SimulatorTouchscreen.h"
#include "RIDuzudidodUravavi/XPCCoding/XPCDecoder.h"
#include "RIDuzudidodUravavi/XPCCoding/XPCEncoder.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace riduzudidoduravavi {

// The guest's listing of its connected HID services, and the strict rule
// that turns it into one touchscreen per display.
namespace SimulatorTouchscreenProtocol {

inline const QString universalHIDFeature = QStringLiteral("com.apple.coredevice.feature.remote.universalhidservice");

// {"isBarrier": false, "payload": {"connectedServices": {}}}.
struct Request {
    void encode(XPCEncoderImpl& encoder) const;
};

struct Touchscreen {
    quint64 serviceID = 0;
    std::optional<QString> displayUUID;
};

// A service is a touchscreen only with the unsigned usage page 13 and usage 4.
struct Service {
    std::optional<Touchscreen> touchscreen;
    static Service decode(XPCDecoderImpl& decoder);
};

struct Reply {
    std::vector<Service> connectedServices;
    static Reply decode(XPCDecoderImpl& decoder);
};

// Sorted by display identity; throws SimulatorCoreDeviceError (malformed,
// or unsupported when no touchscreen names its display).
std::vector<SimulatorTouchscreen> touchscreens(const XPCObject& reply);

} // namespace SimulatorTouchscreenProtocol

} // namespace riduzudidoduravavi
