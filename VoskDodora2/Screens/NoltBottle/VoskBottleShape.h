#pragma once

#include <QPainterPath>
#include <QRectF>

// The mascot bottle's outline: a polygon of its profile, designed in a box
// 414 units wide whose height runs from design y 215 to 1010, mirrored
// about its vertical centre line.
namespace vosk::VoskBottleShape {

// The outline fitted to the rectangle: its top edge is the bottle's lip,
// its bottom edge the foot.
QPainterPath path(const QRectF& rect);

} // namespace vosk::VoskBottleShape
