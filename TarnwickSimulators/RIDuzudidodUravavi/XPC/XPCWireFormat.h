#pragma once

#include "RIDuzudidodUravavi/XPC/XPCObject.h"

#include <QByteArray>
#include <QString>

#include <variant>
#include <vector>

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

namespace XPCWireFormat {

inline constexpr qsizetype maximumFrameBytes = 1024 * 1024;
inline constexpr int maximumDepth = 32;
inline constexpr quint32 maximumItems = 65536;
inline constexpr int maximumDescriptors = 64;

struct EncodedFrame {
    QByteArray bytes;
    // Still owned by the objects of the frame.
    std::vector<int> descriptors;
};

// Why a frame could not be written or read.
struct Refusal {
    QString reason;
};

std::variant<EncodedFrame, Refusal> encode(const XPCWireFrame& frame);
// Reads a received datagram; the descriptors are the datagram's and are
// closed here, each one an object names being copied first.
std::variant<XPCWireFrame, Refusal> decode(const QByteArray& bytes, const std::vector<int>& descriptors);

} // namespace XPCWireFormat
} // namespace riduzudidoduravavi
