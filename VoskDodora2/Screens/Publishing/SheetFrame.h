#pragma once

// The frame the publishing sheets share: a scrolling screen over a bottom
// bar of full-width buttons, and the spring a new screen fades in on.
namespace vosk::SheetFrame {

inline constexpr int width = 460;
inline constexpr int height = 440;
inline constexpr int contentPaddingX = 24;
inline constexpr int contentPaddingY = 16;
inline constexpr int barSpacing = 8;
inline constexpr int barPaddingX = 20;
inline constexpr int barPaddingY = 8;
inline constexpr double showingSpringResponse = 0.35;
inline constexpr double showingSpringDamping = 1.0;

} // namespace vosk::SheetFrame
