/*
 * Converts fill levels and heights into positions and inner widths in the bottle's normalised
 * units. The profile's uneven design rows are resampled once into an evenly spaced table, so later
 * width lookups index it directly instead of searching. The liquid's surface, the glass walls and
 * the keys of the layout caches come from here.
 */
#include "Core/NoltDrink/NoltBottleFrame.h"

#include "Core/NoltDrink/NoltBottleProfile.h"

#include <algorithm>
#include <cmath>

namespace vosk::NoltBottleFrame {
namespace {

// The glass is this much thinner inside than its outline.
constexpr double glassThickness = 0.945;

double insideOf(double designHalfWidth)
{
    // A design half-width of 206.5 gives 206.5 / 414 * 0.945 * 0.5208, about 0.2455.
    return designHalfWidth / NoltBottleProfile::designWidth * glassThickness * width;
}

std::array<double, halfWidthRows> buildHalfWidths()
{
    std::array<double, halfWidthRows> table{};
    const int last = halfWidthRows - 1;
    table[0] = insideOf(NoltBottleProfile::rows.front().halfWidth);
    table[last] = insideOf(NoltBottleProfile::rows.back().halfWidth);
    for (int row = 1; row < last; ++row) {
        const double designY = NoltBottleProfile::designTop + NoltBottleProfile::designHeight * row / double(last);
        table[row] = insideOf(NoltBottleProfile::halfWidthAt(designY));
    }
    return table;
}

} // namespace

double surfaceHeight(double level)
{
    // The negated test also sends a NaN level to the empty height.
    if (!(level > 0))
        return 0.988;
    return 0.988 - 0.783 * std::min(level, 1.0);
}

const std::array<double, halfWidthRows>& glassHalfWidths()
{
    static const std::array<double, halfWidthRows> table = buildHalfWidths();
    return table;
}

double glassHalfWidth(double height)
{
    const double clamped = std::isfinite(height) ? std::clamp(height, 0.0, 1.0) : 0.0;
    const double scaled = clamped * (halfWidthRows - 1);
    const int row = std::min(int(std::floor(scaled)), halfWidthRows - 1);
    const auto& table = glassHalfWidths();
    // The last row has no neighbour below it, so interpolating there would read past the table.
    if (row == halfWidthRows - 1)
        return table[row];
    return table[row] + (table[row + 1] - table[row]) * (scaled - row);
}

} // namespace vosk::NoltBottleFrame

namespace vosk::NoltBottleFrame {

int layoutKey(double level)
{
    const double clamped = std::isfinite(level) ? std::clamp(level, 0.0, 1.0) : 0.0;
    return int(std::lround(clamped * 1000));
}

} // namespace vosk::NoltBottleFrame
