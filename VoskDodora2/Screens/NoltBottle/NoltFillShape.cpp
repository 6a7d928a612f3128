/*
 * Turns a level into a surface height and wave size, then traces the liquid from the bottom left
 * corner along that wave to the bottom right.
 */
#include "Screens/NoltBottle/NoltFillShape.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vosk::NoltFillShape {
namespace {

constexpr int surfaceSteps = 24;
constexpr double wavelength = 0.68;
constexpr double phase = 0.29;

} // namespace

std::optional<Surface> surface(double level)
{
    if (std::isnan(level) || level <= 0.001)
        return std::nullopt;
    // Heights count down from the top: level 0.5 gives 0.94 - 0.36 = 0.58 with the full wave of
    // 0.035, and level 0.1 gives 0.868 with 0.014.
    level = std::min(level, 1.0);
    // A thin layer has a small wave; from a quarter up the wave keeps its size.
    return Surface{0.94 - 0.72 * level, 0.035 * std::min(4 * level, 1.0)};
}

QPainterPath path(const QRectF& rect, double level)
{
    const std::optional<Surface> top = surface(level);
    if (!top)
        return {};
    QPainterPath liquid(rect.bottomLeft());
    for (int i = 0; i <= surfaceSteps; ++i) {
        const double x = double(i) / surfaceSteps;
        // Subtracting the cosine puts a crest at x = 0.29.
        const double y =
            std::max(0.0, top->height - top->amplitude * std::cos(2 * std::numbers::pi * (x - phase) / wavelength));
        liquid.lineTo(rect.left() + x * rect.width(), rect.top() + y * rect.height());
    }
    liquid.lineTo(rect.bottomRight());
    liquid.closeSubpath();
    return liquid;
}

} // namespace vosk::NoltFillShape
