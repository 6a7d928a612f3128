#pragma once

#include "RIDuzudidodUravavi/XPC/XPCObject.h"

namespace riduzudidoduravavi {

// One datagram between our host code and a guest service: a header (kind,
// serial, the serial it answers) and one dictionary. Objects are a tag and a
// little-endian payload; strings, data and keys a 32-bit length and bytes;
// descriptors an index into the datagram's SCM_RIGHTS list. The peer is
// untrusted, so reading is bounded: a frame larger than 1 MiB, nested deeper
// than 32 or holding more than 65,536 items is refused.
struct XPCWireFrame {
    enum class Kind : quint8 { message = 1, messageExpectingReply = 2, reply = 3 };

    Kind kind = Kind::message;
    quint64 serial = 0;
    quint64 inReplyTo = 0;
    XPCObject body;
};

} // namespace riduzudidoduravavi
