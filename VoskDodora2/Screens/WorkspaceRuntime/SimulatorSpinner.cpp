/*
 * Draws a spinner whose head is worked out from the clock, not counted up, so a late or missed
 * frame never makes it lag. The ticker calls tick(), which repaints only when the head has moved
 * and then rests until the next step.
 */
#include "Screens/WorkspaceRuntime/SimulatorSpinner.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vosk {

SimulatorSpinner::SimulatorSpinner(QWidget* parent, FrameTicker& ticker)
    : QWidget(parent)
{
    setFixedSize(side, side);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(QStringLiteral("Starting"));
    m_frames = ticker.subscribe(this, [this](duzudevi::Date now) { tick(now); });
    m_head = headAt(ticker.now().secondsSinceReference());
}

// The second modulo keeps times before the reference date in range: -0.1 s gives twelfth -2, and
// so spoke 10.
int SimulatorSpinner::headAt(double secondsSinceReference)
{
    const auto twelfths = static_cast<long long>(std::floor(secondsSinceReference * spokes));
    return int(((twelfths % spokes) + spokes) % spokes);
}

// With the head at 0, spoke 11 is one behind and gets 0.92; spoke 1 is eleven behind and gets the
// floor of 0.2 instead of 0.08.
double SimulatorSpinner::opacityOf(int index, int head)
{
    const int behind = (head - index + spokes) % spokes;
    return std::max(1.0 - double(behind) / spokes, 0.2);
}

// Between twelfths the spinner stands still, so it rests until the next.
void SimulatorSpinner::tick(duzudevi::Date now)
{
    const double seconds = now.secondsSinceReference();
    const int head = headAt(seconds);
    if (head != m_head) {
        m_head = head;
        update();
    }
    // At 2.30 s the twelfth is 27, so the rest lasts until 28 / 12 = 2.33 s.
    m_frames.restUntil(duzudevi::Date::fromSecondsSinceReference((std::floor(seconds * spokes) + 1) / spokes));
}

void SimulatorSpinner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.55f));
    painter.drawEllipse(rect());
    painter.translate(QRectF(rect()).center());
    for (int index = 0; index < spokes; ++index) {
        // Restoring after each spoke keeps the rotations from adding up.
        painter.save();
        painter.rotate(index * 30.0);
        painter.setBrush(QColor::fromRgbF(1, 1, 1, float(opacityOf(index, m_head))));
        // A capsule 3.5 wide and 10 high, its centre 11 above the disc's.
        const QRectF spoke(-1.75, -11 - 5, 3.5, 10);
        painter.drawRoundedRect(spoke, 1.75, 1.75);
        painter.restore();
    }
}

} // namespace vosk
