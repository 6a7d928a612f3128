#pragma once

#include <cstdint>
#include <optional>

namespace servicewire {

// The keys of a keyboard as Linux input events number them (evdev KEY_*
// codes) and as HID keyboard usages (page 7) number them: the app turns a
// pressed key into the usage the wire carries, and the stand-in devices
// turn a usage back into the key their display takes. One table serves both
// ways; a key without a usage here has no counterpart.
std::optional<std::uint32_t> hidKeyboardUsageOfEvdevKey(std::uint32_t evdevCode);
std::optional<std::uint32_t> evdevKeyOfHIDKeyboardUsage(std::uint32_t usage);

} // namespace servicewire
