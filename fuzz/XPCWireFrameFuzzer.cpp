// libFuzzer entry point for the XPC wire reader, which takes frames from
// services inside a simulator (untrusted): whatever the bytes say, it must
// refuse or read them within its bounds, never crash, hang or read past them.
// A frame it reads must also write back.

#include "RIDuzudidodUravavi/XPC/XPCWireFormat.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    auto decoded = riduzudidoduravavi::XPCWireFormat::decode(bytes, {});
    if (const auto* frame = std::get_if<riduzudidoduravavi::XPCWireFrame>(&decoded)) {
        if (!std::holds_alternative<riduzudidoduravavi::XPCWireFormat::EncodedFrame>(riduzudidoduravavi::XPCWireFormat::encode(*frame)))
            __builtin_trap();
    }
    return 0;
}
