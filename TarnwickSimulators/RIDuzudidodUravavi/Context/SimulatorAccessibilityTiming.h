/*
 * Holds two limits as a plain value that compares and hashes by both numbers, so equal timings
 * give equal hashes under the same seed.
 */
#pragma once

#include <QHashFunctions>

namespace riduzudidoduravavi {

// Time limits of accessibility queries, in seconds.
struct SimulatorAccessibilityTiming {
    double elementTimeout = 5;
    double queryTimeout = 10;

    // Repeats the member initialisers above, so both places must change together.
    static SimulatorAccessibilityTiming defaultTiming() { return {5, 10}; }
    bool operator==(const SimulatorAccessibilityTiming&) const = default;
    friend size_t qHash(const SimulatorAccessibilityTiming& timing, size_t seed = 0)
    {
        return qHashMulti(seed, timing.elementTimeout, timing.queryTimeout);
    }
};

} // namespace riduzudidoduravavi
