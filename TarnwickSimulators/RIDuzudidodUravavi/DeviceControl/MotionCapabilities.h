#pragma once

#include "RIDuzudidodUravavi/XPCCoding/XPCDecoder.h"

#include <optional>

namespace riduzudidoduravavi {

// What a simulator can report of its motion; an absent key leaves the value not known.
struct MotionCapabilities {
    std::optional<bool> hingeAngle;
    std::optional<bool> deviceMotionState;

    bool operator==(const MotionCapabilities&) const = default;

    static MotionCapabilities decode(XPCDecoderImpl& decoder);
};

} // namespace riduzudidoduravavi
