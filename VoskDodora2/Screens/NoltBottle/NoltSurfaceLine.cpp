#include "Screens/NoltBottle/NoltSurfaceLine.h"

#include "Core/NoltDrink/NoltBottleFrame.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vosk::NoltSurfaceLine {

std::array<QPointF, pointCount> inFrame(const NoltSlosh& slosh)
{
    using NoltBottleFrame::centre;
    const double surface = NoltBottleFrame::surfaceHeight(slosh.level + 0.085 * slosh.surge);
    const double half = std::max(NoltBottleFrame::glassHalfWidth(surface), 0.001);
    // The modes at the precision the liquid's drawing gets them, so that cubes turn wet where the drink begins.
    std::array<double, 3> modes{};
    for (int mode = 0; mode < 3; ++mode)
        modes[mode] = float(slosh.amounts[mode] / slosh.bottleSize.dy);
    std::array<QPointF, pointCount> points;
    for (int index = 0; index < pointCount; ++index) {
        // Across the whole bottle; beyond the glass the waves and the dome hold their value at the wall.
        const double x = index * NoltBottleFrame::width / (pointCount - 1);
        const double fromCentre = x - centre;
        const double u = std::clamp(fromCentre / half, -1.0, 1.0);
        double wave = 0;
        for (int mode = 0; mode < 3; ++mode)
            wave += modes[mode] * std::cos((mode + 1) * std::numbers::pi / 2 * (u + 1));
        const double dome = slosh.dome * 0.135 * std::max(1 - u * u, 0.0);
        points[index] = QPointF(x, surface - slosh.lean * fromCentre - wave - dome);
    }
    return points;
}

std::array<QPointF, pointCount> inRect(const NoltSlosh& slosh, const QRectF& bottle)
{
    std::array<QPointF, pointCount> points = inFrame(slosh);
    for (QPointF& point : points)
        point = bottle.topLeft() + point * bottle.height();
    return points;
}

} // namespace vosk::NoltSurfaceLine
