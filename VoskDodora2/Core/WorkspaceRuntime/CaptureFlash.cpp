/*
 * Computes the flash's opacity from elapsed time alone, so it can be sampled at any rate and in
 * any order.
 */
#include "Core/WorkspaceRuntime/CaptureFlash.h"

#include <QEasingCurve>
#include <QPointF>

#include <algorithm>

namespace vosk::CaptureFlash {
namespace {

// The standard ease-out, a cubic Bézier through (0, 0) and (0.58, 1).
double easedOut(double progress)
{
    static const QEasingCurve curve = [] {
        QEasingCurve easing(QEasingCurve::BezierSpline);
        easing.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
        return easing;
    }();
    // The clamp keeps rounding at either end of a phase from leaving the curve's 0 to 1 range.
    return curve.valueForProgress(std::clamp(progress, 0.0, 1.0));
}

} // namespace

double opacity(Seconds sinceStart)
{
    if (sinceStart <= Seconds::zero() || isOver(sinceStart))
        return 0;
    // Dividing two durations gives a plain ratio: 0.04 s into the 0.08 s rise is progress 0.5.
    if (sinceStart < riseDuration)
        return peakOpacity * easedOut(sinceStart / riseDuration);
    if (sinceStart < fadeDelay)
        return peakOpacity;
    // Progress counts from the end of the hold: at 0.49 s it is 0.38 / 0.76 = 0.5.
    return peakOpacity * (1 - easedOut((sinceStart - fadeDelay) / fadeDuration));
}

bool isOver(Seconds sinceStart)
{
    return sinceStart >= fadeDelay + fadeDuration;
}

} // namespace vosk::CaptureFlash
