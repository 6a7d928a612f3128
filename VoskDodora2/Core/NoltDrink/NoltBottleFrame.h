#pragma once

#include <array>

// Where the drink lives: positions normalised to the bottle's height, y
// growing down from the top of the shape (0) to its foot (1), x rightward
// from the shape's left edge. The liquid, the ice, the pearls and the
// drawing all share it.
namespace vosk::NoltBottleFrame {

// The bottle's width (138/265) and centre line in these units.
inline constexpr double width = 0.5207547169811321;
inline constexpr double centre = 0.26037735849056604;
inline constexpr int halfWidthRows = 512;

// The surface height of a fill fraction: 0.988 empty, 0.205 full.
double surfaceHeight(double level);

// The inside of the glass: its half-width at each of 512 heights from the
// top (row 0) to the foot (row 511), built once and shared.
const std::array<double, halfWidthRows>& glassHalfWidths();

// The inside half-width at a normalised height, clamped to 0…1 and read
// between the two rows around it.
double glassHalfWidth(double height);

} // namespace vosk::NoltBottleFrame

namespace vosk::NoltBottleFrame {

// The key under which a settled layout of a fill level is kept: the level,
// clamped to 0…1 (none counting as empty), in thousandths.
int layoutKey(double level);

} // namespace vosk::NoltBottleFrame
