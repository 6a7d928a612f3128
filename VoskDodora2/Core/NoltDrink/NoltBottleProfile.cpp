/*
 * Finds the bottle outline's half-width by binary search over the profile rows, then linear
 * interpolation.
 */
#include "Core/NoltDrink/NoltBottleProfile.h"

#include <algorithm>

namespace vosk::NoltBottleProfile {

double halfWidthAt(double designY)
{
    std::size_t low = 0;
    std::size_t high = rows.size() - 1;
    // The rows must ascend in y. 335 ends between 330 and 340 and gives 126.
    while (high - low > 1) {
        const std::size_t middle = (low + high) / 2;
        if (rows[middle].y <= designY)
            low = middle;
        else
            high = middle;
    }
    const Row& above = rows[low];
    const Row& below = rows[high];
    const double share = std::clamp((designY - above.y) / std::max(below.y - above.y, 0.001), 0.0, 1.0);
    return above.halfWidth + (below.halfWidth - above.halfWidth) * share;
}

} // namespace vosk::NoltBottleProfile
