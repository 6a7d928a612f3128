// libFuzzer entry point for the XPC wire reader, which takes frames from
// services inside a simulator (untrusted): whatever the bytes say, it must
// refuse or read them within its bounds, never crash, hang or read past them.
// The first byte says how many descriptors came with the frame (0 to 8, each
// a real one the reader takes over), the rest is the frame. A frame it reads
// must also write back, with no more descriptors than the writer allows.

#include "RIDuzudidodUravavi/XPC/XPCWireFormat.h"

#include <cstddef>
#include <cstdint>
#include <fcntl.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    std::vector<int> descriptors;
    for (int index = 0; index < data[0] % 9; ++index)
        descriptors.push_back(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    auto decoded = riduzudidoduravavi::XPCWireFormat::decode(bytes, descriptors);
    if (const auto* frame = std::get_if<riduzudidoduravavi::XPCWireFrame>(&decoded)) {
        const auto encoded = riduzudidoduravavi::XPCWireFormat::encode(*frame);
        const auto* written = std::get_if<riduzudidoduravavi::XPCWireFormat::EncodedFrame>(&encoded);
        if (!written || written->descriptors.size() > std::size_t(riduzudidoduravavi::XPCWireFormat::maximumDescriptors))
            __builtin_trap();
    }
    return 0;
}
