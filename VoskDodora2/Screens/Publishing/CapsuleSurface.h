#pragma once

#include "Views/Style/NoltFlavor.h"

#include <QColor>

class QPainter;
class QPalette;
class QRectF;

// The capsule behind the publishing sheets' small link buttons (Copy, Share,
// Open): a prominent one filled with the chosen flavour's accent, or one of
// the app's glass.
namespace vosk::CapsuleSurface {

// The prominent fill: the flavour's accent for the palette's scheme; the
// classic flavour, which has none, is white on a dark interface and black on
// a light one.
QColor prominentFill(NoltFlavor flavor, const QPalette& palette);

// Draws the capsule over the rectangle: the prominent fill (darker while
// pressed), or glass that lights faintly while pressed.
void paint(QPainter& painter, const QRectF& rect, bool isProminent, const QPalette& palette, bool isPressed);

} // namespace vosk::CapsuleSurface
