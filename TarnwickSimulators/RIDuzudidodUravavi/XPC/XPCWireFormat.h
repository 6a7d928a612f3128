#pragma once

#include "RIDuzudidodUravavi/XPC/XPCWireFrame.h"

#include <QByteArray>
#include <QString>

#include <variant>
#include <vector>

namespace riduzudidoduravavi::XPCWireFormat {

// The bounds of a frame; reading refuses a frame past any of them.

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

} // namespace riduzudidoduravavi::XPCWireFormat
