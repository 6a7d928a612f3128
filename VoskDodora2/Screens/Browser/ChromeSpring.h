#pragma once

// The spring every change of the browser's chrome moves on: the app's
// interface spring.
namespace vosk::ChromeSpring {

inline constexpr double response = 0.38;
inline constexpr double dampingFraction = 0.86;

} // namespace vosk::ChromeSpring
