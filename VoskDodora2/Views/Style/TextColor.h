#pragma once

class QColor;
class QWidget;

namespace vosk {

// Draws a label's (or a text view's) text in that colour from now on,
// whatever its palette's other roles.
void setTextColor(QWidget* widget, const QColor& color);

} // namespace vosk
