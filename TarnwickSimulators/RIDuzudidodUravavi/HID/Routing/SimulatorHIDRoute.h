#pragma once

#include "RIDuzudidodUravavi/HID/Events/SimulatorHIDEvent.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace riduzudidoduravavi {

// Where the display routing sent a send's touches, as the touch transports
// need it: the display's unrotated geometry, the mapping of a seen point and
// edge into it, and the digitizer target of a display chosen among several.
// The HID operation makes it from the routed display of its first touch.
struct SimulatorHIDRoute {
    enum class Kind { sole, selected };

    Kind kind = Kind::sole;
    // The selected display's digitizer (touchscreen) target; 0 for a sole display.
    std::uint32_t digitizerTarget = 0;
    // The display's bounds in pixels, in its native orientation, and its pixels per point.
    double boundsWidth = 0;
    double boundsHeight = 0;
    double scale = 1;
    // A point as the person sees it, in the unrotated point space; throws for a point outside the display.
    std::function<HIDPoint(HIDPoint)> unrotatedPoint;
    std::function<SimulatorHIDEdge(SimulatorHIDEdge)> unrotatedEdge;

    // The point as a fraction of the unrotated display; throws as unrotatedPoint does.
    HIDPoint unrotatedFraction(HIDPoint seen) const
    {
        const HIDPoint point = unrotatedPoint(seen);
        return {point.x * scale / boundsWidth, point.y * scale / boundsHeight};
    }
};

using OptionalHIDRoute = std::optional<SimulatorHIDRoute>;

} // namespace riduzudidoduravavi
