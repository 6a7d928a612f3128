/*
 * Strokes a rounded border in the frame's own coordinates; placement, opacity and scale come from
 * the base class through preparePainter().
 */
#include "Screens/SteerFlight/FlightOutline.h"

#include <QPainter>
#include <QPen>

namespace vosk {

FlightOutline::FlightOutline(QWidget* window)
    : FlightOverlay(window)
{
}

void FlightOutline::setBorderAlpha(double alpha)
{
    m_borderAlpha = alpha;
    update();
}

void FlightOutline::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    preparePainter(painter);
    QColor colour = palette().color(QPalette::WindowText);
    colour.setAlphaF(static_cast<float>(m_borderAlpha));
    painter.setPen(QPen(colour, borderWidth));
    painter.setBrush(Qt::NoBrush);
    // A stroke is centred on its path, so half the 1-wide pen, 0.5, keeps the line inside the
    // frame.
    const double inset = borderWidth / 2;
    painter.drawRoundedRect(bounds().adjusted(inset, inset, -inset, -inset), cornerRadius, cornerRadius);
}

} // namespace vosk
