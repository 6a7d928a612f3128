/*
 * Translates X11 key codes by way of evdev codes: 38 becomes 30, which the table then looks up.
 */
#include "Core/LocalSimulators/KeyboardUsages.h"

#include "ServiceWire/KeyboardUsageTable.h"

namespace vosk::KeyboardUsages {

namespace {

constexpr quint32 x11KeyCodeOffset = 8;

} // namespace

std::optional<quint32> ofNativeScanCode(quint32 nativeScanCode)
{
    // A smaller code would wrap around to a huge number in the unsigned subtraction.
    if (nativeScanCode < x11KeyCodeOffset)
        return std::nullopt;
    const std::optional<std::uint32_t> usage = servicewire::hidKeyboardUsageOfEvdevKey(nativeScanCode - x11KeyCodeOffset);
    if (!usage)
        return std::nullopt;
    return quint32(*usage);
}

bool isModifier(quint32 usage)
{
    return usage >= 0xE0 && usage <= 0xE7;
}

} // namespace vosk::KeyboardUsages
