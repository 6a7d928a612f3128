#pragma once

#include <QString>

#include <cstdint>

namespace riduzudidoduravavi {

// One touchscreen service of a simulator and the display it serves.
struct SimulatorTouchscreen {
    QString displayUniqueID;
    // 0 when the service names none.
    std::uint32_t digitizerTarget = 0;
    bool operator==(const SimulatorTouchscreen&) const = default;
};

} // namespace riduzudidoduravavi
