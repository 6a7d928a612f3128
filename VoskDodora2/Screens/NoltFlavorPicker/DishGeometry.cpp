/*
 * Turns positions on a tilted, round dish into widget coordinates. Points are given in ring radii,
 * and project shrinks them with distance and flattens them by the tilt around the centre of the
 * area. The plate's bounds and the bottles' places both go through it, so they stay aligned at any
 * size.
 */
#include "Screens/NoltFlavorPicker/DishGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace vosk {
namespace {

constexpr double tiltCos = 0.9271838545667874;
constexpr double tiltSin = 0.374606593415912;
constexpr double viewerDistance = 2.4;
// Equals viewerDistance minus tiltCos, so the scale is 1 at the front of the ring; at the back it
// is 1.4728 / 3.3272, about 0.44. Change the three together.
constexpr double perspective = 1.4728161454332125;
constexpr double bottleWidthPerHeight = 0.5207547169811321;
constexpr double plateRadius = 1.3;

double ringRadiusOf(QSizeF size)
{
    return std::min(size.width() / 2, 215.0);
}

double scaleAt(double towardsViewer)
{
    return perspective / (viewerDistance - tiltCos * towardsViewer);
}

// A point of the dish in ring radii, sideways and towards the viewer.
QPointF project(QSizeF size, double sideways, double towardsViewer)
{
    const double radius = ringRadiusOf(size);
    const double scale = scaleAt(towardsViewer);
    return {size.width() / 2 + radius * sideways * scale, size.height() / 2 + radius * tiltSin * towardsViewer * scale};
}

} // namespace

DishGeometry DishGeometry::of(QSizeF size)
{
    return {size, plateRect(size)};
}

QRectF DishGeometry::plateRect(QSizeF size)
{
    double left = std::numeric_limits<double>::infinity();
    double top = left;
    double right = -left;
    double bottom = -left;
    // Perspective enlarges the near half, so the bounds are gathered from points on the rim: with
    // a ring radius of 200 the plate reaches about 120 below the centre but only 40 above.
    for (int k = 0; k < 96; ++k) {
        const double t = k / 96.0 * 2 * std::numbers::pi;
        const QPointF point = project(size, plateRadius * std::sin(t), plateRadius * std::cos(t));
        left = std::min(left, point.x());
        right = std::max(right, point.x());
        top = std::min(top, point.y());
        bottom = std::max(bottom, point.y());
    }
    return QRectF(left, top, right - left, bottom - top);
}

double DishGeometry::ringRadius() const
{
    return ringRadiusOf(size);
}

double DishGeometry::bottleHeight() const
{
    return std::min(0.21 * size.height(), 190.0);
}

DishGeometry::Placement DishGeometry::placement(int index, double focus) const
{
    // One index is an eighth of a turn, and remainder folds the angle into −π…π, so focus may run
    // below 0 or past 8. Index 7 at focus 0 gives 315°, folded to −45°: nearness 0.85, scale 0.84.
    const double angle = std::remainder((index - focus) * 2 * std::numbers::pi * 0.125, 2 * std::numbers::pi);
    Placement placed;
    placed.scale = scaleAt(std::cos(angle));
    placed.ground = project(size, std::sin(angle), std::cos(angle));
    const double height = bottleHeight() * placed.scale;
    const double width = height * bottleWidthPerHeight;
    placed.frame = QRectF(placed.ground.x() - width / 2, placed.ground.y() - height, width, height);
    placed.nearness = (std::cos(angle) + 1) / 2;
    return placed;
}

} // namespace vosk
