/*
 * Draws a spinner arc whose angle is computed from a date, not from an animation of its own. Each
 * frame from the ticker stores its date and asks for a repaint, and paintEvent turns the stored
 * date into degrees.
 */
#include "Views/Controls/SmallProgressIndicator.h"

#include "Views/Controls/SpinnerArc.h"
#include "Views/Symbols/StandardColor.h"

#include <QPainter>

#include <cmath>

namespace vosk {

using duzudevi::Date;

SmallProgressIndicator::SmallProgressIndicator(QWidget* parent)
    : SmallProgressIndicator(FrameTicker::shared(), parent)
{
}

SmallProgressIndicator::SmallProgressIndicator(FrameTicker& ticker, QWidget* parent)
    : QWidget(parent)
    , m_date(ticker.now())
{
    setFixedSize(side, side);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_frames = ticker.subscribe(this, [this](Date date) {
        m_date = date;
        update();
    });
}

double SmallProgressIndicator::turnDegrees(Date date)
{
    // fmod keeps the sign of its input: 0.25 seconds before the reference gives -0.25, which
    // becomes 0.75 and so 270 degrees.
    const double phase = std::fmod(date.secondsSinceReference(), turnSeconds) / turnSeconds;
    return 360.0 * (phase < 0 ? phase + 1 : phase);
}

void SmallProgressIndicator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    SpinnerArc::paint(painter, QRectF(rect()), standardColor(StandardColor::secondary, palette()), turnDegrees(m_date));
}

} // namespace vosk
