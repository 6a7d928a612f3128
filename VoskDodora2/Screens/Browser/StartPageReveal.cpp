/*
 * Computes the look of the heading and tiles from elapsed time alone, with no stored state. Tiles
 * share one curve, shifted by their index, and isSettled uses the same durations, so it agrees
 * with the moment tileLook returns full size and opacity.
 */
#include "Screens/Browser/StartPageReveal.h"

#include "Views/Animation/Motion.h"

#include <algorithm>

namespace vosk::StartPageReveal {

namespace {

constexpr double springResponse = 0.32;
constexpr double springDamping = 0.68;
constexpr double fadeSeconds = 0.25;
constexpr double hiddenScale = 0.4;

double fadeProgress(double seconds)
{
    return Motion::easeOut(seconds / fadeSeconds);
}

double motionSeconds(bool reducedMotion)
{
    return reducedMotion ? fadeSeconds : Motion::springSettlingSeconds(springResponse, springDamping);
}

} // namespace

TileLook tileLook(int index, double secondsSinceReveal, bool reducedMotion)
{
    // The tile at index 3 starts at 0.12 seconds; before that it is invisible.
    const double seconds = secondsSinceReveal - tileDelaySeconds * index;
    if (seconds <= 0)
        return {reducedMotion ? 1.0 : hiddenScale, 0};
    if (seconds >= motionSeconds(reducedMotion))
        return {1, 1};
    if (reducedMotion)
        return {1, fadeProgress(seconds)};
    const double progress = Motion::springProgress(seconds, springResponse, springDamping);
    // The spring can overshoot: progress 1.05 gives scale 1.03, while opacity is held at 1.
    return {hiddenScale + (1 - hiddenScale) * progress, std::clamp(progress, 0.0, 1.0)};
}

double headingOpacity(double secondsSinceReveal)
{
    return secondsSinceReveal <= 0 ? 0 : fadeProgress(secondsSinceReveal);
}

bool isSettled(int tileCount, double secondsSinceReveal, bool reducedMotion)
{
    const double lastStart = tileDelaySeconds * std::max(0, tileCount - 1);
    // The second test waits for the heading's fade, even with no tiles.
    return secondsSinceReveal >= lastStart + motionSeconds(reducedMotion) && secondsSinceReveal >= fadeSeconds;
}

} // namespace vosk::StartPageReveal
