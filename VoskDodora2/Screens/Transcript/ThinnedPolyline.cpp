/*
 * Thins a polyline in one pass, measuring from the last kept point and comparing squares to avoid
 * square roots.
 */
#include "Screens/Transcript/ThinnedPolyline.h"

namespace vosk {

namespace {

double squaredDistance(const QPointF& one, const QPointF& other)
{
    const QPointF step = other - one;
    return step.x() * step.x() + step.y() * step.y();
}

} // namespace

QPolygonF thinnedPolyline(const QPolygonF& points, double spacing)
{
    if (points.size() <= 2 || spacing <= 0)
        return points;
    const double squaredSpacing = spacing * spacing;
    QPolygonF kept;
    kept.reserve(points.size());
    kept << points.first();
    for (qsizetype index = 1; index + 1 < points.size(); ++index) {
        // With spacing 1 and x at 0, 0.4, 0.8, 1.2 and 1.5, this keeps 0 and 1.2; 1.5 follows as
        // the last point, however close.
        if (squaredDistance(kept.last(), points[index]) >= squaredSpacing)
            kept << points[index];
    }
    kept << points.last();
    return kept;
}

} // namespace vosk
