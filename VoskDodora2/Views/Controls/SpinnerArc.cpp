/*
 * Strokes one open arc centred in the bounds and restores the painter's state afterwards.
 */
#include "Views/Controls/SpinnerArc.h"

#include <QPainter>
#include <QRectF>

#include <algorithm>

namespace vosk::SpinnerArc {
namespace {

constexpr int arcSpanDegrees = 270;
constexpr double lineWidth = 2;

} // namespace

void paint(QPainter& painter, const QRectF& bounds, const QColor& color, double turnDegrees)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Leaves room for the pen: bounds of 16 give a circle of 13, whose stroke reaches 7.5 from the
    // centre.
    const double extent = std::min(bounds.width(), bounds.height()) - 3.0;
    const QRectF circle(bounds.center() - QPointF(extent / 2, extent / 2), QSizeF(extent, extent));
    painter.setPen(QPen(color, lineWidth, Qt::SolidLine, Qt::RoundCap));
    // Qt counts sixteenths of a degree counter-clockwise, so the minus makes the arc turn
    // clockwise.
    painter.drawArc(circle, -static_cast<int>(turnDegrees * 16), arcSpanDegrees * 16);
    painter.restore();
}

} // namespace vosk::SpinnerArc
