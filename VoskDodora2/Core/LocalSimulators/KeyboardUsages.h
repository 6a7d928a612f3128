#pragma once

#include <QtGlobal>

#include <optional>

// The keys the person presses as the simulator's keyboard takes them.
namespace vosk::KeyboardUsages {

inline constexpr quint32 leftShift = 225;
inline constexpr quint32 rightShift = 229;
inline constexpr quint32 leftControl = 224;
inline constexpr quint32 leftCommand = 227;
inline constexpr quint32 letterV = 25;

// The HID keyboard usage (page 7) of a key by its X11 key code, which is
// the kernel's evdev code plus 8; none for a key the keyboard lacks.
std::optional<quint32> ofNativeScanCode(quint32 nativeScanCode);
// Whether the usage is one of the eight modifier keys (0xE0 to 0xE7).
bool isModifier(quint32 usage);

} // namespace vosk::KeyboardUsages
