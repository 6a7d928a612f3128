/*
 * Turns a sips balance into the level the bottle stands at.
 */
#include "Screens/HomeGreeting/HomeBottleFill.h"

#include <algorithm>

namespace vosk {
namespace {

constexpr double unknownLevel = 0.5;
constexpr double lowestLevel = 0.06;

} // namespace

double homeBottleFillLevel(const std::optional<SipsBalance>& balance)
{
    if (!balance || !balance->dailySips)
        return unknownLevel;
    // Tested before the daily allowance, so 0 of 0 gives 0.06 rather than 0.5; below, 30 of 20
    // clamps to 1.
    if (balance->sips == 0)
        return lowestLevel;
    if (*balance->dailySips <= 0)
        return unknownLevel;
    return std::clamp(double(balance->sips) / double(*balance->dailySips), lowestLevel, 1.0);
}

} // namespace vosk
