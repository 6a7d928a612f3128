#pragma once

#include <chrono>

namespace vosk {

// The flash over a surface whose picture was just taken: it rises to 0.82
// with an ease-out over 80 ms, holds until 110 ms and fades out with an
// ease-out over the next 760 ms.
namespace CaptureFlash {

using Seconds = std::chrono::duration<double>;

inline constexpr double peakOpacity = 0.82;
inline constexpr Seconds riseDuration{0.08};
inline constexpr Seconds fadeDelay{0.11};
inline constexpr Seconds fadeDuration{0.76};

// The flash's opacity that long after it started; 0 before and after.
double opacity(Seconds sinceStart);

// The flash is over that long after it started.
bool isOver(Seconds sinceStart);

} // namespace CaptureFlash
} // namespace vosk
