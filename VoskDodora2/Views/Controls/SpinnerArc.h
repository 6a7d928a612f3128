#pragma once

class QColor;
class QPainter;
class QRectF;

namespace vosk::SpinnerArc {

// One frame of the app's busy spinner: a three-quarter arc with round ends,
// inside the largest square that fits the bounds, turned by the given
// angle (a full turn is 360).
void paint(QPainter& painter, const QRectF& bounds, const QColor& color, double turnDegrees);

} // namespace vosk::SpinnerArc
