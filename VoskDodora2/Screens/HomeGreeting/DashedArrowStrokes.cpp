/*
 * Turns a curve and a frame size into polylines. The cubic is sampled at evenly spaced parameters,
 * the running sum of chord lengths makes distance along it measurable, and each dash is cut out
 * between two distances. The head's two barbs are then laid from the tip, both carrying the step
 * after the last dash, so they appear together. No state is kept between calls.
 */
#include "Screens/HomeGreeting/DashedArrowStrokes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace vosk::DashedArrowStrokes {
namespace {

// The curve's samples in frame coordinates and the length along them up to each.
struct Samples {
    std::array<QPointF, sampleSegments + 1> points;
    std::array<double, sampleSegments + 1> lengths;

    double total() const { return lengths.back(); }

    // Finds the first segment whose end reaches the distance and interpolates linearly within it.
    // A distance beyond the total falls to the last segment, where the clamp yields the tip. A
    // segment of zero length, as with coinciding control points, gives its start instead of a
    // division by zero.
    QPointF pointAt(double distance) const
    {
        int segment = sampleSegments - 1;
        for (int index = 0; index < sampleSegments - 1; ++index) {
            if (lengths[index + 1] >= distance) {
                segment = index;
                break;
            }
        }
        const double segmentLength = lengths[segment + 1] - lengths[segment];
        const double fraction = segmentLength > 0 ? std::clamp((distance - lengths[segment]) / segmentLength, 0.0, 1.0) : 0.0;
        return points[segment] + fraction * (points[segment + 1] - points[segment]);
    }
};

QPointF inFrame(QPointF unit, QSizeF size)
{
    return {unit.x() * size.width(), unit.y() * size.height()};
}

bool isFinite(QPointF point)
{
    return std::isfinite(point.x()) && std::isfinite(point.y());
}

bool isFinite(QSizeF size, const Curve& curve)
{
    return std::isfinite(size.width()) && std::isfinite(size.height()) && isFinite(curve.start) && isFinite(curve.pull)
        && isFinite(curve.bend) && isFinite(curve.tip);
}

Samples sample(QSizeF size, const Curve& curve)
{
    const QPointF p0 = inFrame(curve.start, size);
    const QPointF p1 = inFrame(curve.pull, size);
    const QPointF p2 = inFrame(curve.bend, size);
    const QPointF p3 = inFrame(curve.tip, size);
    Samples samples;
    for (int index = 0; index <= sampleSegments; ++index) {
        const double t = double(index) / sampleSegments;
        const double u = 1 - t;
        samples.points[index] = u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
        samples.lengths[index] =
            index == 0 ? 0 : samples.lengths[index - 1] + std::hypot(samples.points[index].x() - samples.points[index - 1].x(),
                                                                     samples.points[index].y() - samples.points[index - 1].y());
    }
    return samples;
}

Stroke dash(const Samples& samples, double from, double to, int step)
{
    Stroke stroke{{samples.pointAt(from)}, step};
    for (int index = 0; index <= sampleSegments; ++index) {
        // The strict bounds leave out a sample lying exactly on an end, which pointAt already
        // supplies.
        if (samples.lengths[index] > from && samples.lengths[index] < to)
            stroke.points.push_back(samples.points[index]);
    }
    stroke.points.push_back(samples.pointAt(to));
    return stroke;
}

Stroke barb(QPointF tip, double direction, int step)
{
    return {{tip, tip + barbLength * QPointF(std::cos(direction), std::sin(direction))}, step};
}

} // namespace

double length(QSizeF size, const Curve& curve)
{
    return isFinite(size, curve) ? sample(size, curve).total() : 0;
}

std::vector<Stroke> strokes(QSizeF size, const Curve& curve)
{
    if (!isFinite(size, curve))
        return {};
    const Samples samples = sample(size, curve);
    const double total = samples.total();
    // Halves round away from zero, as std::round does.
    const double wholeDashes = std::round((total + dashGap) / dashPeriod);
    // Tested while still a double, because converting a value beyond int's range is undefined.
    // Finite input can still overflow to an infinite total.
    if (!std::isfinite(total) || wholeDashes > maximumDashes)
        return {};
    const int count = std::max(1, int(wholeDashes));
    // The period is adjusted so that the last dash ends at the tip: for a length of 100 it is 108
    // / 7, about 15.43, which leaves dashes of about 7.43 and gaps of 8.
    const double period = (total + dashGap) / count;
    std::vector<Stroke> result;
    for (int k = 0; k < count; ++k)
        result.push_back(dash(samples, k * period, std::min(total, k * period + period - dashGap), k));
    const QPointF tip = inFrame(curve.tip, size);
    const QPointF bend = inFrame(curve.bend, size);
    // Points from the tip back towards `bend`, the line along which the curve arrives; the barbs
    // open to either side of it.
    const double back = std::atan2(tip.y() - bend.y(), tip.x() - bend.x()) + std::numbers::pi;
    result.push_back(barb(tip, back - barbAngle, count));
    result.push_back(barb(tip, back + barbAngle, count));
    return result;
}

int stepCount(const std::vector<Stroke>& strokes)
{
    // Starting at -1 makes an empty list come to 0, which is then raised to 1.
    int highest = -1;
    for (const Stroke& stroke : strokes)
        highest = std::max(highest, stroke.step);
    return std::max(1, highest + 1);
}

} // namespace vosk::DashedArrowStrokes
