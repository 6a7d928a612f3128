#include "Views/Style/ContinuousRoundedRect.h"

#include <algorithm>

namespace vosk::ContinuousRoundedRect {

namespace {

// How far along each edge a corner reaches, in radii, and the points of its
// three cubic pieces, measured from the corner of the bounding rectangle.
constexpr double reach = 1.52866483;

struct CornerPoint {
    double along;  // from the corner, along the edge the curve leaves
    double across; // from that edge, towards the inside
};

// The first curve leaves the edge, the second turns the corner, the third
// reaches the next edge; each is (first control, second control, end).
constexpr CornerPoint curves[3][3] = {
    {{1.08849323, 0.0}, {0.86840689, 0.0}, {0.66993427, 0.06549600}},
    {{0.36745230, 0.17564050}, {0.17564050, 0.36745230}, {0.06549600, 0.66993427}},
    {{0.0, 0.86840689}, {0.0, 1.08849323}, {0.0, reach}},
};

} // namespace

QPainterPath path(const QRectF& rect, double radius)
{
    QPainterPath outline;
    if (rect.isEmpty())
        return outline;
    const double r = std::clamp(radius, 0.0, std::min(rect.width(), rect.height()) / (2 * reach));
    if (r <= 0) {
        outline.addRect(rect);
        return outline;
    }
    // Each corner as a corner point and the unit steps along the edge the
    // outline arrives on (towards the corner) and the edge it leaves on.
    struct Corner {
        QPointF point;
        QPointF towards;
        QPointF away;
    };
    const Corner corners[4] = {
        {rect.topRight(), {1, 0}, {0, 1}},
        {rect.bottomRight(), {0, 1}, {-1, 0}},
        {rect.bottomLeft(), {-1, 0}, {0, -1}},
        {rect.topLeft(), {0, -1}, {1, 0}},
    };
    // A point given from the corner: back along the arriving edge, then inward.
    const auto at = [r](const Corner& corner, double along, double across) {
        return corner.point - corner.towards * (along * r) + corner.away * (across * r);
    };
    outline.moveTo(rect.topLeft() + QPointF(reach * r, 0));
    for (const Corner& corner : corners) {
        outline.lineTo(at(corner, reach, 0));
        for (const auto& curve : curves) {
            outline.cubicTo(at(corner, curve[0].along, curve[0].across), at(corner, curve[1].along, curve[1].across),
                            at(corner, curve[2].along, curve[2].across));
        }
    }
    outline.closeSubpath();
    return outline;
}

} // namespace vosk::ContinuousRoundedRect
