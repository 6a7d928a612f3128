/*
 * Draws an arc whose angle comes from the time between construction and the last frame received.
 * Each tick stores its date and asks for a repaint, and painting turns that date into an angle, so
 * no angle is accumulated.
 */
#include "Screens/Roadmap/RoadmapSpinnerRing.h"

#include "Views/Symbols/StandardColor.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

using duzudevi::Date;

namespace vosk {

RoadmapSpinnerRing::RoadmapSpinnerRing(QWidget* parent) : RoadmapSpinnerRing(FrameTicker::shared(), parent) { }

// Both dates start equal, so a paint before the first tick sees zero elapsed time and draws the
// arc from twelve o'clock.
RoadmapSpinnerRing::RoadmapSpinnerRing(FrameTicker& ticker, QWidget* parent)
    : QWidget(parent), m_start(ticker.now()), m_date(m_start)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_frames = ticker.subscribe(this, [this](Date date) {
        m_date = date;
        update();
    });
}

double RoadmapSpinnerRing::angleDegrees(double elapsedSeconds)
{
    // 0 s gives -90, 0.3 s gives 0 (three o'clock), and a full turn takes 1.2 s.
    return std::fmod(elapsedSeconds * degreesPerSecond, 360.0) - 90.0;
}

void RoadmapSpinnerRing::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(standardColor(StandardColor::orange, palette()), lineWidth);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    // The stroke stays inside the frame: the circle is inset by half the line.
    const double diameter = std::min(width(), height()) - lineWidth;
    const QRectF circle(QPointF((width() - diameter) / 2, (height() - diameter) / 2), QSizeF(diameter, diameter));
    // Qt counts angles counter-clockwise in sixteenths of a degree.
    const int start = int(std::lround(-angleDegrees() * 16));
    // A negative span runs clockwise in Qt: -0.28 * 360 * 16 rounds to -1613.
    const int span = int(std::lround(-trim * 360 * 16));
    painter.drawArc(circle, start, span);
}

} // namespace vosk
