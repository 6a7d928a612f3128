/*
 * Computes a frame's geometry from canvas, time, calm and height alone, keeping nothing between
 * calls. Outline, inner outline and liquid all start from the same stroke rectangle, which keeps
 * them aligned, while lengths scale with the height. Eased calm both blends the sloshing surface
 * into the settled one and fades the steam. Wisps are placed in a canvas of their own, rising from
 * near its bottom edge.
 */
#include "Screens/Transcript/HotNoltBottle.h"

#include "Screens/NoltBottle/NoltBottleShape.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPen>

#include <array>
#include <cmath>
#include <numbers>

namespace vosk::HotNoltBottle {
namespace {

constexpr double proportion = 188.0 / 347.0;
constexpr double twoPi = 2 * std::numbers::pi;
// The liquid is drawn in the secondary level of the ink.
constexpr double liquidOpacity = 0.5;

QRectF strokeRect(QSizeF canvas, double height)
{
    // A stroke is centred on its path, so half its width is kept free on each side to stay within
    // the canvas.
    const double inset = lineWidth(height) / 2;
    return QRectF(QPointF(0, 0), canvas).adjusted(inset, inset, -inset, -inset);
}

QPen outlinePen(const QBrush& brush, double width)
{
    QPen pen(brush, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setMiterLimit(10);
    return pen;
}

double fraction(double value)
{
    // Rounding down keeps the result in [0, 1) for negative values too: -0.25 gives 0.75.
    return value - std::floor(value);
}

// The values sin(start + k × step) for k = 0, 1, 2, …, each one rotation of
// the last by the step: a curve sampled at evenly spaced phases takes two
// sine calls instead of one a sample.
class SineSteps {
public:
    SineSteps(double start, double step)
        : m_sin(std::sin(start)), m_cos(std::cos(start)), m_stepSin(std::sin(step)), m_stepCos(std::cos(step))
    {
    }

    // The value at the current phase; the phase then moves on by the step.
    double next()
    {
        // The old sine is kept because the new cosine needs it as well; using the updated m_sin
        // there would spoil the rotation.
        const double value = m_sin;
        m_sin = value * m_stepCos + m_cos * m_stepSin;
        m_cos = m_cos * m_stepCos - value * m_stepSin;
        return value;
    }

private:
    double m_sin;
    double m_cos;
    double m_stepSin;
    double m_stepCos;
};

// How far the sloshing liquid's surface stands from the middle, at shares
// of the width from 0 in steps of `step`, a time since the run started:
// three travelling waves.
class SloshingSurface {
public:
    // The time terms differ in sign, so the long and short waves run rightwards and the middle one
    // leftwards. Their weights add up to 0.082, the furthest the surface can stand from the
    // middle.
    SloshingSurface(double time, double step)
        : m_long(-twoPi * time / 1.5, twoPi * step / 0.95)
        , m_middle(twoPi * time / 1.05 + 1.3, twoPi * step / 0.55)
        , m_short(-twoPi * time / 0.7 + 2.1, twoPi * step / 0.33)
    {
    }

    // The surface at the current share; the share then moves on by the step.
    double next() { return 0.042 * m_long.next() + 0.028 * m_middle.next() + 0.012 * m_short.next(); }

private:
    SineSteps m_long;
    SineSteps m_middle;
    SineSteps m_short;
};

// The calm surface's slight curve, at a share of the width.
double settledSurface(double n)
{
    // Negative is up, as y grows downwards: the crest lies at n = 0.29, 0.035 above the middle,
    // and the trough at n = 0.63.
    return -0.035 * std::cos(twoPi * (n - 0.29) / 0.68);
}

} // namespace

double lineWidth(double height)
{
    return 0.035 * height;
}

double bottleWidth(double height)
{
    const double lw = lineWidth(height);
    // The proportion holds between the stroke's centre lines, so the line width is taken off first
    // and added back after. A height of 100 gives 3.5 + 96.5 × 0.542, about 55.8.
    return lw + (height - lw) * proportion;
}

double easedCalm(double calm)
{
    // Starts and ends with no slope, so the blend sets in and stops smoothly: 0.25 gives about
    // 0.156. Calm has to lie within 0 to 1, as nothing clamps it here.
    return calm * calm * (3 - 2 * calm);
}

Layout layout(double height, double calm)
{
    const double bw = bottleWidth(height);
    Layout result{QRectF(0, 0, bw, height), std::nullopt};
    if (easedCalm(calm) < 1)
        result.steam = QRectF(-height / 4, -height / 2, height / 2 + bw, height / 2);
    return result;
}

QPainterPath outline(QSizeF canvas, double height)
{
    return NoltBottleShape::path(strokeRect(canvas, height));
}

QPainterPath innerOutline(QSizeF canvas, double height)
{
    // Half a line width leads from the stroke's centre to its inner edge; the rest is the gap
    // between glass and liquid. At height 100 that is 1.75 + 3.75 = 5.5.
    return NoltBottleShape::insetPath(strokeRect(canvas, height), lineWidth(height) / 2 + 0.0375 * height);
}

QPainterPath liquid(QSizeF canvas, double time, double calm, double height)
{
    const QRectF r = strokeRect(canvas, height);
    // Sides and floor follow the stroke rectangle, not the bottle; confining the liquid to the
    // inner outline is left to the caller.
    QPainterPath path(r.bottomLeft());
    path.setFillRule(Qt::WindingFill);
    for (const QPointF& point : liquidSurface(canvas, time, calm, height))
        path.lineTo(point);
    path.lineTo(r.bottomRight());
    path.closeSubpath();
    return path;
}

QPolygonF liquidSurface(QSizeF canvas, double time, double calm, double height)
{
    const QRectF r = strokeRect(canvas, height);
    const double s = easedCalm(calm);
    QPolygonF surface;
    surface.reserve(37);
    // The step has to match the spacing of n below, and next() has to run once per point, or the
    // waves drift away from their positions.
    SloshingSurface sloshing(time, 1 / 36.0);
    for (int i = 0; i <= 36; ++i) {
        const double n = i / 36.0;
        const double sloshed = sloshing.next();
        // A running bottle only sloshes and a calm one only settles.
        const double wave = s < 1 ? sloshed : 0;
        const double settle = s > 0 ? settledSurface(n) : 0;
        // A share of the height from the top. With s = 0.5, a wave of 0.04 and a settle of -0.02
        // it is 0.5 + 0.02 - 0.01 = 0.51, just below the middle.
        const double f = 0.5 + (1 - s) * wave + s * settle;
        surface << QPointF(r.left() + n * r.width(), r.top() + f * r.height());
    }
    return surface;
}

std::vector<Wisp> wisps(QSizeF canvas, double time, double calm, double height)
{
    struct Offsets {
        double dx;
        double life;
        double phase;
    };
    // The life offsets spread the wisps about a third of a cycle apart, so that they don't all
    // fade at once.
    constexpr std::array<Offsets, 3> offsets{{{-0.18, 0, 0}, {0.04, 0.36, 2.1}, {0.2, 0.69, 4.0}}};
    const double s = easedCalm(calm);
    const double lw = lineWidth(height);
    const double base = canvas.height() - 0.045 * height;
    const double span = base - lw;
    const double innerWidth = (height - lw) * proportion;
    const double amplitude = 0.075 * height;
    const double drift = 0.055 * height;

    std::vector<Wisp> result;
    for (const Offsets& wisp : offsets) {
        const double p = fraction(time / 2.2 + wisp.life);
        // The tail sets off only at p = 0.45 and catches up with the head at the end. At p =
        // 0.725, q is 0.5, which puts the tail at 0.75 and the head at about 0.92.
        const double q = std::max(0.0, (p - 0.45) / 0.55);
        // Zero at both ends of the cycle, so the jump of p from 1 back to 0 isn't seen.
        const double alpha = (1 - s) * 0.85 * std::pow(std::sin(std::numbers::pi * p), 1.2);
        if (!(alpha > 0.01))
            continue;
        const double head = 1 - (1 - p) * (1 - p);
        const double tail = 1 - (1 - q) * (1 - q);
        if (!(tail + 0.02 < head))
            continue;
        const double x0 = canvas.width() / 2 + wisp.dx * innerWidth;
        const double sway = std::sin(0.6 * time + wisp.phase);
        QPolygonF points;
        points.reserve(17);
        // The phase at height u is wisp.phase + 2π × (0.9 × u - time / 1.6), so the curl climbs
        // with time; the step covers one sixteenth of the way from tail to head.
        SineSteps curl(wisp.phase + twoPi * (0.9 * tail - time / 1.6), twoPi * 0.9 * (head - tail) / 16);
        for (int j = 0; j <= 16; ++j) {
            const double u = tail + (head - tail) * j / 16.0;
            // The curl widens from a quarter of the amplitude at the base to all of it at the top,
            // and the sway is nil at the base.
            const double x = x0 + amplitude * (0.75 * u + 0.25) * curl.next() + sway * drift * u;
            points << QPointF(x, base - u * span);
        }
        result.push_back({points, alpha});
    }
    return result;
}

QColor liquidInk(const QColor& ink)
{
    QColor liquid = ink;
    // Scales the ink's own alpha instead of replacing it: 0.8 becomes 0.4.
    liquid.setAlphaF(ink.alphaF() * liquidOpacity);
    return liquid;
}

void strokeOutline(QPainter& painter, double height, const QColor& ink)
{
    const QSizeF canvas = layout(height, 0).bottle.size();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.strokePath(outline(canvas, height), outlinePen(ink, lineWidth(height)));
    painter.restore();
}

void strokeWisp(QPainter& painter, const Wisp& wisp, double height, const QColor& ink)
{
    // Relies on wisps() listing points from tail to head: the lower end gets the full ink and the
    // upper end 0.3 of its alpha. The wisp must have points, as first() and last() need a
    // non-empty list.
    QLinearGradient gradient(wisp.points.first(), wisp.points.last());
    QColor faded = ink;
    faded.setAlphaF(ink.alphaF() * 0.3);
    gradient.setColorAt(0, ink);
    gradient.setColorAt(1, faded);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(outlinePen(QBrush(gradient), lineWidth(height)));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(wisp.points);
    painter.restore();
}

} // namespace vosk::HotNoltBottle
