#pragma once

#include <QColor>
#include <QPalette>

namespace vosk {

// The named colours of the standard palette that screens tint symbols with.
enum class StandardColor { secondary, blue, orange, yellow, purple, green, teal, pink, red };

// The colour for the palette: the dark palette's variants are lighter, and
// secondary is the palette's own subdued text colour.
QColor standardColor(StandardColor color, const QPalette& palette);

} // namespace vosk
