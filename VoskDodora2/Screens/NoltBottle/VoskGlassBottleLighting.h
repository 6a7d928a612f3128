#pragma once

#include "Views/Style/ColorScheme.h"

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QSizeF>

namespace vosk {

// The light on the mascot's glass: a tinted body, two curved reflections,
// the lip and neck bands, a glow of the drink behind the glass, two
// highlights and the rims, clipped to the outline. Drawn once for a size,
// scheme, tint and line scale and kept, so a moving drink only blits it.
namespace VoskGlassBottleLighting {

// The crescent reflection along the left shoulder and side; the right one
// is its mirror image.
QPainterPath leftReflection(const QRectF& rect);
QPainterPath rightReflection(const QRectF& rect);

// The lighting of a bottle of about `size` points at the device pixel ratio,
// to be drawn into the bottle's rectangle: sizes and line scales are kept in steps of 4 %, so
// bottles that grow and shrink on the turning dish reuse a few drawings.
QImage image(QSizeF size, double devicePixelRatio, ColorScheme scheme, const QColor& contentsTint, double lineScale);

} // namespace VoskGlassBottleLighting

} // namespace vosk
