#include "Screens/NoltBottle/NoltSurfaceLine.h"

#include "Core/NoltDrink/NoltBottleFrame.h"

#include <cmath>
#include <numbers>

namespace vosk::NoltSurfaceLine {

std::array<QPointF, pointCount> inFrame(const NoltSlosh& slosh)
{
    using NoltBottleFrame::centre;
    const double surface = NoltBottleFrame::surfaceHeight(slosh.level + 0.085 * slosh.surge);
    const double half = NoltBottleFrame::glassHalfWidth(surface);
    const double height = slosh.bottleSize.dy;
    std::array<QPointF, pointCount> points;
    for (int index = 0; index < pointCount; ++index) {
        const double u = -1 + 2.0 * index / (pointCount - 1);
        const double x = centre + u * half;
        double raise = 0.135 * slosh.dome * (1 - u * u);
        for (int mode = 0; mode < 3; ++mode)
            raise += slosh.amounts[mode] / height * std::cos((mode + 1) * std::numbers::pi / 2 * (u + 1));
        points[index] = QPointF(x, surface - slosh.lean * (x - centre) - raise);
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
