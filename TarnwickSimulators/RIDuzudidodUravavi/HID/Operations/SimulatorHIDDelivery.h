#pragma once

#include "RIDuzudidodUravavi/HID/Events/SimulatorHIDEvent.h"

#include <QSizeF>

#include <optional>

namespace riduzudidoduravavi {

// What became of one primitive event: sent as asked, or a touch moved into
// the display's point bounds (with the bounds used).
struct SimulatorHIDDelivery {
    SimulatorHIDEvent requested;
    SimulatorHIDEvent delivered;
    // Only for a clamped touch.
    std::optional<QSizeF> bounds;

    static SimulatorHIDDelivery unchanged(SimulatorHIDEvent event) { return {event, event, std::nullopt}; }
    static SimulatorHIDDelivery clamped(SimulatorHIDEvent requested, SimulatorHIDEvent delivered, QSizeF bounds)
    {
        return {std::move(requested), std::move(delivered), bounds};
    }
    bool isClamped() const { return bounds.has_value(); }
    bool operator==(const SimulatorHIDDelivery& other) const = default;
};

} // namespace riduzudidoduravavi
