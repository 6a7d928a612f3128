/*
 * Paints its text within the overlay's bounds, clipped to them and in the widget's own font, after
 * the base class has prepared the painter; each setter stores its value and asks for a repaint.
 */
#include "Screens/SteerFlight/FlightLabel.h"

#include <QPainter>

namespace vosk {

FlightLabel::FlightLabel(QWidget* window)
    : FlightOverlay(window)
{
}

void FlightLabel::setText(const QString& text)
{
    m_text = text;
    update();
}

void FlightLabel::setTextColor(const QColor& color)
{
    m_textColor = color;
    update();
}

void FlightLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    preparePainter(painter);
    painter.setClipRect(bounds());
    painter.setFont(font());
    painter.setPen(m_textColor);
    painter.drawText(bounds(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, m_text);
}

} // namespace vosk
