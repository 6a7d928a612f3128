/*
 * Turns syrup streaks into ready measures and then draws them. The first step sorts the streaks
 * from the far side to the near side and works out points, widths, opacity, drop and shine for the
 * given bottle; the second paints those drawings in the order it receives them, so near streaks
 * cover far ones.
 */
#include "Screens/NoltBottle/VoskBottleSyrupStreaks.h"

#include "Core/NoltDrink/NoltBottleFrame.h"
#include "Screens/NoltBottle/NoltColors.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vosk {
namespace {

using NoltColors::withAlpha;

// One segment per this much of the bottle's height.
constexpr double streakSegmentHeight = 0.008;
// How far out to the wall the streaks run.
constexpr double streakReach = 0.97;

// The height is clamped for looking up the wall, but not for the point itself, so a streak that
// passes the bottle's end keeps its length and takes the width found at that end.
QPointF onGlass(double angle, double height, const QRectF& bottle)
{
    const double x = NoltBottleFrame::centre + std::sin(angle) * streakReach * NoltBottleFrame::glassHalfWidth(std::clamp(height, 0.0, 1.0));
    return bottle.topLeft() + QPointF(x, height) * bottle.height();
}

NoltStreakDrawing drawingOf(const NoltSyrup::Streak& streak, const QRectF& bottle)
{
    NoltStreakDrawing drawing;
    // The cosine tells how far the streak faces the viewer: 1 at the front, 0 at the side, -1 at
    // the back. It chooses the opacity and narrows the streak towards the side, down to 0.3 of its
    // width.
    const double c = std::cos(streak.angle);
    const double h = bottle.height();
    drawing.angle = streak.angle;
    drawing.opacity = c < 0 ? 0.32 : 0.9;
    drawing.width = std::max(std::abs(c), 0.3) * h * streak.width;
    const double span = streak.end - streak.top;
    // A span of 0.1 gives 12.5, rounded up to 13 segments and 14 points. At least one segment
    // remains for a span of 0, which also keeps the division below from dividing by zero.
    const int segments = std::max(int(std::ceil(span / streakSegmentHeight)), 1);
    drawing.points.reserve(segments + 1);
    for (int step = 0; step <= segments; ++step)
        drawing.points.append(onGlass(streak.angle, streak.top + span * step / segments, bottle));
    if (streak.isRunning) {
        const double x = onGlass(streak.angle, streak.end, bottle).x();
        // The drop is an ellipse around the streak's foot, reaching 0.75 of its width above and
        // 0.55 below. A streak 10 wide gets a drop 16 wide, from 12 above the foot to 8.8 below.
        const double d = 1.6 * drawing.width;
        drawing.drop = QRectF(x - d / 2, bottle.top() + h * streak.end - 0.75 * d, d, 1.3 * d);
    }
    if (c >= 0) {
        drawing.highlightShift = -0.22 * drawing.width;
        drawing.highlightWidth = std::max(0.28 * drawing.width, 0.4);
    }
    return drawing;
}

QPen roundPen(const QColor& color, double width)
{
    QPen pen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setMiterLimit(10);
    return pen;
}

} // namespace

std::vector<NoltStreakDrawing> NoltStreakDrawing::inDrawingOrder(const std::vector<NoltSyrup::Streak>& streaks, const QRectF& bottle)
{
    std::vector<NoltSyrup::Streak> sorted = streaks;
    // A smaller cosine lies further back and comes first. The stable sort keeps streaks of equal
    // depth in their given order, so they don't swap places between frames.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const NoltSyrup::Streak& a, const NoltSyrup::Streak& b) { return std::cos(a.angle) < std::cos(b.angle); });
    std::vector<NoltStreakDrawing> drawings;
    drawings.reserve(sorted.size());
    for (const NoltSyrup::Streak& streak : sorted)
        drawings.push_back(drawingOf(streak, bottle));
    return drawings;
}

namespace VoskBottleSyrupStreaks {

void paint(QPainter& painter, const std::vector<NoltStreakDrawing>& streaks, const QColor& tone)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (const NoltStreakDrawing& streak : streaks) {
        // The streak's opacity multiplies the tone's own alpha: a tone at 0.5 on the far side ends
        // at 0.16.
        const QColor color = withAlpha(tone, tone.alphaF() * streak.opacity);
        painter.setPen(roundPen(color, streak.width));
        painter.drawPolyline(streak.points);
        if (streak.drop) {
            // The line's pen would outline the drop and make it larger. The next streak sets its
            // own pen again.
            painter.setPen(Qt::NoPen);
            painter.setBrush(color);
            painter.drawEllipse(*streak.drop);
        }
        if (streak.highlightShift) {
            painter.setPen(roundPen(withAlpha(Qt::white, 0.35), streak.highlightWidth));
            painter.drawPolyline(streak.points.translated(*streak.highlightShift, 0));
        }
    }
    painter.restore();
}

} // namespace VoskBottleSyrupStreaks
} // namespace vosk
