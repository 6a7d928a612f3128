/*
 * Converts between a display's framebuffer pixels, its native points and the points a person sees
 * once the content is rotated. Sizes come from the bounds divided by the scale, and the point and
 * edge mappings undo the rotation so that input lands on the unrotated display.
 */
#include "RIDuzudidodUravavi/Displays/SimulatorDisplayGeometry.h"

#include "RIDuzudidodUravavi/Displays/DisplayRectangles.h"
#include "RIDuzudidodUravavi/Displays/SimulatorDisplayInteractionError.h"

#include <array>
#include <cmath>

namespace riduzudidoduravavi {

QSizeF SimulatorDisplayGeometry::unrotatedPointSize() const
{
    // Bounds of 1170 x 2532 pixels at scale 3 give 390 x 844 points. The scale must not be zero.
    return QSizeF(rectangleWidth(bounds) / scale, rectangleHeight(bounds) / scale);
}

QSizeF SimulatorDisplayGeometry::pointSize() const
{
    const QSizeF unrotated = unrotatedPointSize();
    // A quarter turn swaps the sides, so 390 x 844 is seen as 844 x 390.
    return isQuarterTurn(rotation) ? unrotated.transposed() : unrotated;
}

QSizeF SimulatorDisplayGeometry::surfacePixelSize() const
{
    return roundedSize(rectangleWidth(bounds), rectangleHeight(bounds));
}

QPointF SimulatorDisplayGeometry::unrotatedPoint(QPointF point) const
{
    const QSizeF seen = pointSize();
    const double x = point.x();
    const double y = point.y();
    // Both ends are inclusive, and the range starts at 0 whatever the origin of the bounds.
    const bool accepted = std::isfinite(x) && std::isfinite(y) && x >= 0 && x <= seen.width() && y >= 0
                          && y <= seen.height();
    if (!accepted)
        throw SimulatorDisplayInteractionError::invalidPoint(point, seen);
    const QSizeF native = unrotatedPointSize();
    // With a native size of 390 x 844, the seen point (100, 50) becomes (50, 744) for clockwise,
    // (290, 794) for upsideDown and (340, 100) for counterclockwise.
    switch (rotation) {
    case SimulatorDisplayRotation::upright:
        return point;
    case SimulatorDisplayRotation::clockwise:
        return QPointF(y, native.height() - x);
    case SimulatorDisplayRotation::upsideDown:
        return QPointF(native.width() - x, native.height() - y);
    case SimulatorDisplayRotation::counterclockwise:
        return QPointF(native.width() - y, x);
    }
    return point;
}

SimulatorHIDEdge SimulatorDisplayGeometry::unrotatedEdge(SimulatorHIDEdge seen) const
{
    // The edges in clockwise order; a rotation moves an edge back that many places.
    static constexpr std::array<SimulatorHIDEdge, 4> clockwiseEdges = {SimulatorHIDEdge::top, SimulatorHIDEdge::right,
                                                                       SimulatorHIDEdge::bottom, SimulatorHIDEdge::left};
    for (int index = 0; index < 4; ++index) {
        // Adding 4 keeps the index from going negative. With one quarter turn the seen top, index
        // 0, becomes (0 - 1 + 4) % 4 = 3, the left edge, which agrees with unrotatedPoint sending
        // y = 0 to x = 0.
        if (clockwiseEdges[index] == seen)
            return clockwiseEdges[(index - clockwiseQuarterTurns(rotation) + 4) % 4];
    }
    // An edge outside the table, none included, maps to none.
    return SimulatorHIDEdge::none;
}

bool SimulatorDisplayGeometry::operator==(const SimulatorDisplayGeometry& other) const
{
    return rectanglesEqual(bounds, other.bounds) && scale == other.scale && rotation == other.rotation;
}

} // namespace riduzudidoduravavi
