/*
 * Picks a near-square grid for a number of photos, using whole pixels.
 */
#include "Core/DeviceData/Photos/PhotoGridLayout.h"

#include <algorithm>
#include <cmath>

namespace vosk {

PhotoGridLayout PhotoGridLayout::forCount(int photoCount)
{
    const int count = std::clamp(photoCount, 1, mostCells);
    // 10 photos give 4 columns, (10 + 3) / 4 = 3 rows and a side of (1072 - 12) / 4 = 265.
    const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    const int rows = (count + columns - 1) / columns;
    const int side = (widest - gap * (columns - 1)) / columns;
    return {columns, rows, side};
}

} // namespace vosk
