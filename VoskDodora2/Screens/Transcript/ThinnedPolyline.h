#pragma once

#include <QPolygonF>

namespace vosk {

// The points of a polyline that lie at least `spacing` from the point kept
// before them, the first and the last always kept: a curve sampled finer
// than the pixels it is drawn on costs the rasterizer an edge per sample,
// and points closer than a pixel change nothing one can see. A spacing of 0
// keeps every point.
QPolygonF thinnedPolyline(const QPolygonF& points, double spacing);

} // namespace vosk
