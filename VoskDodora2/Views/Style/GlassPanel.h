#pragma once

#include "Views/Style/ColorScheme.h"

#include <QColor>

class QPainter;
class QPainterPath;
class QRectF;

// The app's glass: the translucent panels and capsules that float over
// content (tab bars, the controls over full-screen panes). One painter, so
// every glass surface in a scheme looks alike. The dark glass is tinted
// towards black so white symbols read on any content beneath; the light
// glass is a milky white under dark symbols.
namespace vosk::GlassPanel {

struct Glass {
    QColor fill;
    // Laid over the fill; transparent when the scheme has none.
    QColor tint;
    QColor edge;

    bool operator==(const Glass&) const = default;
};

Glass glass(ColorScheme scheme);

// A capsule over the rectangle: round ends of half its height.
QPainterPath capsule(const QRectF& rect);

// Fills the shape with the scheme's glass and draws its faint edge. Pressed
// glass (an interactive panel being pressed) shows it with a faint change
// of light.
void paint(QPainter& painter, const QPainterPath& shape, ColorScheme scheme, bool isPressed = false);

} // namespace vosk::GlassPanel
