#pragma once

#include <QPointF>
#include <QSizeF>

#include <vector>

namespace vosk {

// The strokes of a hand-drawn dashed arrow: dashes along one cubic curve
// from tail to tip, then a two-stroke head.
namespace DashedArrowStrokes {

inline constexpr int sampleSegments = 240;
inline constexpr double dashGap = 8;
inline constexpr double dashPeriod = 16;
inline constexpr double barbLength = 14;
inline constexpr double barbAngle = 0.75;
// More dashes than this would be an arrow far beyond any screen: it is not drawn.
inline constexpr double maximumDashes = 100000;

// The curve's four control points in units of the frame (x times its
// width, y times its height, from the top-left corner); units outside
// 0…1 are allowed. It leaves `start` towards `pull` and reaches `tip` from
// the direction of `bend`.
struct Curve {
    QPointF start;
    QPointF pull;
    QPointF bend;
    QPointF tip;
};

// Points joined by straight lines; drawn from the given step of the
// drawing-in on.
struct Stroke {
    std::vector<QPointF> points;
    int step = 0;
};

// The dashes in order from the tail, then the two barbs. No strokes for a
// size or curve that is not finite, or too long to divide into dashes.
std::vector<Stroke> strokes(QSizeF size, const Curve& curve);
// The curve's total length, measured along its samples.
double length(QSizeF size, const Curve& curve);
// How many drawing steps the strokes take: one per dash and one for the head.
int stepCount(const std::vector<Stroke>& strokes);

} // namespace DashedArrowStrokes

} // namespace vosk
