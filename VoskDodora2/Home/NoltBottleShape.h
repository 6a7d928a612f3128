#pragma once

#include <QPainterPath>
#include <QRectF>

// The small flat bottle: a cap, a collar, round shoulders and straight sides,
// given as shares of the rectangle so that it stretches to fill whatever
// rectangle it is drawn in. The loading bottle of a running turn draws it.
namespace vosk::NoltBottleShape {

// One closed outline filling the rectangle, mirror-symmetric about its
// vertical centre line.
QPainterPath path(const QRectF& rect);

} // namespace vosk::NoltBottleShape
