// libFuzzer entry point for the property-list reader, which reads the
// Info.plist of a cloned repository, simulator bundles and the API key file:
// nothing the bytes say may crash, hang or read out of bounds, nor stop the
// process inside the system's library. A list it reads writes back in both
// forms, and the binary form reads back as the same list.

#include "Foundation/PropertyList.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<duzudevi::PropertyList> read = duzudevi::PropertyList::read(bytes);
    if (!read)
        return 0;
    if (!read->isWritable())
        __builtin_trap();
    const std::optional<duzudevi::PropertyList> fromBinary = duzudevi::PropertyList::read(read->binary());
    // A NaN is the one value unequal to itself.
    if (!fromBinary || (*read == *read && !(*fromBinary == *read)))
        __builtin_trap();
    if (read->xml().isEmpty())
        __builtin_trap();
    return 0;
}
