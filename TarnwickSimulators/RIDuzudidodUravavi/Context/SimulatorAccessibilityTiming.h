#pragma once

namespace riduzudidoduravavi {

// Time limits of accessibility queries, in seconds.
struct SimulatorAccessibilityTiming {
    double elementTimeout = 5;
    double queryTimeout = 10;

    static SimulatorAccessibilityTiming defaultTiming() { return {5, 10}; }
    bool operator==(const SimulatorAccessibilityTiming&) const = default;
};

} // namespace riduzudidoduravavi
