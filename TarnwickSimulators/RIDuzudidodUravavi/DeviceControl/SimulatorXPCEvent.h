#pragma once

#include "RIDuzudidodUravavi/XPC/XPCObject.h"

namespace riduzudidoduravavi {

// What a channel's event handler reports: a message that arrived unasked,
// the peer gone for now (it may come back), or the connection gone for good.
struct SimulatorXPCEvent {
    enum class Kind { message, interrupted, invalidated };

    Kind kind = Kind::message;
    // The message, for Kind::message only.
    XPCObject message;
};

} // namespace riduzudidoduravavi
