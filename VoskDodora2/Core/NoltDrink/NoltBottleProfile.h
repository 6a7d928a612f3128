#pragma once

#include <array>

// The mascot bottle's profile, designed in a box 414 units wide whose height
// runs from design y 215 (the lip) to 1010 (the foot): rows of the outline's
// half-width down the bottle. The outline and the liquid's walls both come
// from it.
namespace vosk::NoltBottleProfile {

inline constexpr double designWidth = 414;
inline constexpr double designTop = 215;
inline constexpr double designHeight = 795;

struct Row {
    double y;
    double halfWidth;
};

inline constexpr std::array<Row, 58> rows{{
    {215, 106},   {220, 130.5}, {225, 140},   {230, 146},   {235, 150},   {240, 153},   {245, 155},   {250, 156},
    {260, 157},   {270, 157},   {280, 155.5}, {290, 150},   {295, 145},   {300, 136},   {305, 129.5}, {310, 127.5},
    {315, 125.5}, {320, 125.5}, {330, 125.5}, {340, 126.5}, {350, 129.5}, {360, 133},   {370, 137},   {380, 142.5},
    {390, 148},   {400, 154.5}, {410, 160.5}, {420, 166.5}, {430, 173},   {440, 178.5}, {450, 184},   {460, 188.5},
    {470, 192.5}, {480, 196},   {490, 199},   {500, 201},   {510, 203},   {520, 204.5}, {530, 205.5}, {540, 206.5},
    {560, 206.5}, {600, 206.5}, {700, 206.5}, {800, 206.5}, {880, 206.5}, {900, 206.5}, {910, 205.5}, {920, 203.5},
    {930, 201.5}, {940, 198.5}, {950, 194.5}, {960, 190},   {970, 184},   {980, 176},   {990, 166},   {1000, 151},
    {1005, 140.5}, {1010, 123},
}};

// The outline's half-width at a design height, between the two rows around
// it; the end rows stand for everything beyond them.
double halfWidthAt(double designY);

} // namespace vosk::NoltBottleProfile
