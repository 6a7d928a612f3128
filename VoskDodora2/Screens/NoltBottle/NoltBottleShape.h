#pragma once

#include <QPainterPath>
#include <QRectF>

// The small flat bottle: a cap, a collar, round shoulders and straight sides,
// given as shares of the rectangle so that it stretches to fill whatever
// rectangle it is drawn in. The loading bottle of a running turn and the
// usage meter draw it.
namespace vosk::NoltBottleShape {

// One closed outline filling the rectangle, mirror-symmetric about its
// vertical centre line.
QPainterPath path(const QRectF& rect);

// The same outline scaled towards the rectangle's centre so that it keeps
// `inset` away from the rectangle's edges on every side: what a liquid is
// clipped to, so that it stays inside the outline's stroke.
QPainterPath insetPath(const QRectF& rect, double inset);

} // namespace vosk::NoltBottleShape
