#pragma once

#include <QImage>

// The small motion and blur helpers of the home screen's effects: easing,
// springs, keyframe curves and a box blur, so that every effect moves and
// softens the same way.
namespace vosk::Motion {

// Cubic ease-out of a progress; below 0 gives 0, above 1 gives 1.
double easeOut(double progress);
// The curve between two keyframes that leaves and reaches each without a
// jolt (no slope at either end); below 0 gives 0, above 1 gives 1.
double smoothStep(double progress);
// Where a spring started at 0 towards 1 stands the given seconds later.
// response is the period of the spring without damping; a damping fraction
// of 1 settles without overshoot, below 1 it overshoots a little.
double springProgress(double seconds, double response, double dampingFraction);
// How long such a spring takes until its swing stays within a thousandth of
// the distance, in seconds.
double springSettlingSeconds(double response, double dampingFraction);
// The response of the spring with that damping fraction that settles in the
// given seconds: the inverse of springSettlingSeconds.
double springResponse(double settlingSeconds, double dampingFraction);

// Three passes of a square box of 2 × radius + 1 pixels, edge pixels
// repeated beyond the edges: close to a Gaussian blur at a fraction of its
// cost. An alpha mask (Format_Alpha8) comes back as one, any other image as
// premultiplied ARGB. A null image for a radius below 1 or a null image.
QImage boxBlurred(const QImage& image, int radius);

} // namespace vosk::Motion
