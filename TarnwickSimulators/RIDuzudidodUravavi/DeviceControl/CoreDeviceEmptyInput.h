#pragma once

#include "RIDuzudidodUravavi/XPCCoding/XPCEncoder.h"

namespace riduzudidoduravavi {

// The input of actions that take none: an empty dictionary.
struct CoreDeviceEmptyInput {
    void encode(XPCEncoderImpl& encoder) const { encoder.container(); }
};

} // namespace riduzudidoduravavi
