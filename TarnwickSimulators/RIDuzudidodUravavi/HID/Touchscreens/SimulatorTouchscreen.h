#pragma once

#include <QString>

#include <cstdint>

namespace riduzudidoduravavi {

// The touchscreen of one display and the digitizer target that addresses it.
struct SimulatorTouchscreen {
    QString displayUniqueID;
    std::uint32_t digitizerTarget = 0;
    bool operator==(const SimulatorTouchscreen&) const = default;
};

} // namespace riduzudidoduravavi
