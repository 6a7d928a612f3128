#pragma once

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

// How the welcome bottle's glass body bends what lies behind it: like a
// lens, each point inside the outline shows the picture from a little
// nearer the bottle's middle, the more the nearer it is to the walls, the
// shoulders and the foot. Lengths are in any one unit (points or pixels).
namespace vosk::NoltGlassRefraction {

// The strongest bending; stronger asks count as this.
inline constexpr double strongest = 0.97;
// The farthest a point samples from, in shares of the bottle's width and height.
inline constexpr double reachAcross = 0.34;
inline constexpr double reachDown = 0.24;

// Where the picture seen at `point` (from the bottle's top-left corner)
// comes from, relative to the point, in a bottle of `bottle` size bent
// with `strength` (held to 0…0.97; not a number counts as 0). Never
// farther than the reach; none at the middle of the bottle.
QPointF offset(QPointF point, QSizeF bottle, double strength);

// `source` with the bottle standing in `bottle` (in the source's pixels)
// bent inside its outline; `dispersion` (0…1) parts red from blue by that
// share of each offset. Outside the outline, and everywhere at strength 0,
// every pixel stays as it is; samples are held to the source.
QImage bend(const QImage& source, const QRectF& bottle, double strength, double dispersion);

} // namespace vosk::NoltGlassRefraction
