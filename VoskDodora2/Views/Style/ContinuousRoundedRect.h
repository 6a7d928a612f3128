#pragma once

#include <QPainterPath>
#include <QRectF>

// Rounded rectangles with continuous corners: each corner eases out of its
// straight edges instead of meeting them as a quarter circle, so a tile's
// outline has no visible kink where the curve begins.
namespace vosk::ContinuousRoundedRect {

// The outline of the rectangle with corners of the given radius; the radius
// shrinks when the rectangle is too small to hold the eased corners.
QPainterPath path(const QRectF& rect, double radius);

} // namespace vosk::ContinuousRoundedRect
