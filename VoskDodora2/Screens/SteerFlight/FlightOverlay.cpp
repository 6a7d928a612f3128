/*
 * Turns a fractional frame, a scale and an opacity into a whole-pixel widget geometry plus a
 * painter transform. A new frame or scale goes through place(), which moves the widget and
 * repaints; a new opacity just repaints.
 */
#include "Screens/SteerFlight/FlightOverlay.h"

#include <QPainter>

#include <algorithm>

namespace vosk {

FlightOverlay::FlightOverlay(QWidget* window)
    : QWidget(window)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

void FlightOverlay::setFrame(const QRectF& frame)
{
    m_frame = frame;
    place();
}

void FlightOverlay::setOpacity(double opacity)
{
    m_opacity = std::clamp(opacity, 0.0, 1.0);
    update();
}

void FlightOverlay::setScale(double scale)
{
    m_scale = scale;
    place();
}

QRectF FlightOverlay::scaledFrame() const
{
    QRectF scaled(QPointF(0, 0), m_frame.size() * m_scale);
    scaled.moveCenter(m_frame.center());
    return scaled;
}

// Widgets sit on whole pixels: the widget covers the frame and painting
// moves by the fraction left over.
void FlightOverlay::place()
{
    setGeometry(scaledFrame().toAlignedRect());
    update();
}

void FlightOverlay::preparePainter(QPainter& painter) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setOpacity(m_opacity);
    // Brings back the fraction lost to whole pixels: at scale 1 a frame at x 10.4, 20 wide, gives
    // a widget at 10, a centre at 10.4 and, after the last translate, a left edge at 0.4.
    const QPointF centre = m_frame.center() - QPointF(geometry().topLeft());
    painter.translate(centre);
    painter.scale(m_scale, m_scale);
    painter.translate(-QPointF(m_frame.width(), m_frame.height()) / 2);
}

} // namespace vosk
