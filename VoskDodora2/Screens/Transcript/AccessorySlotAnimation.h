#pragma once

class QObject;

namespace vosk {

class SpringAnimation;

// The app's common spring, with which bars above the composer come and go
// and rows that stand for other threads change their looks.
namespace AccessorySlotAnimation {

inline constexpr double response = 0.38;
inline constexpr double dampingFraction = 0.86;

// A new animation with that spring, owned by the parent.
SpringAnimation* make(QObject* parent);

} // namespace AccessorySlotAnimation

} // namespace vosk
