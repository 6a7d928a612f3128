#include "Views/Decorations/MorphingIdeasTiming.h"

#include "Views/Animation/Motion.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace vosk::MorphingIdeasTiming {
namespace {

// Counted in whole microseconds, so that the boundaries of a cycle (the
// caption's change at 1.9 s, say) fall where they are named and not a
// rounding error early.
constexpr std::int64_t microsecondsPerSecond = 1'000'000;
constexpr std::int64_t cycleMicroseconds = 2'400'000;
constexpr std::int64_t holdMicroseconds = 1'400'000;
// The moment in a cycle at which the eased progress reaches one half.
constexpr std::int64_t captionChangeMicroseconds = holdMicroseconds + 500'000;

std::int64_t microsecondsOf(double elapsedSeconds)
{
    if (!(elapsedSeconds > 0))
        return 0;
    // Far beyond any run of the app; keeps the conversion defined.
    constexpr double longest = 1e12;
    return std::llround(std::min(elapsedSeconds, longest) * double(microsecondsPerSecond));
}

} // namespace

Frame frameAt(double elapsedSeconds)
{
    const std::int64_t elapsed = microsecondsOf(elapsedSeconds);
    const auto cycle = elapsed / cycleMicroseconds;
    const auto intoCycle = elapsed % cycleMicroseconds;
    Frame frame;
    frame.outgoing = int(cycle % ideaCount);
    frame.incoming = (frame.outgoing + 1) % ideaCount;
    const double morphed = double(intoCycle - holdMicroseconds) / double(microsecondsPerSecond) / morphSeconds;
    frame.progress = Motion::smoothStep(morphed);
    frame.caption = frame.progress < 0.5 ? frame.outgoing : frame.incoming;
    return frame;
}

Frame stillFrameAt(double elapsedSeconds)
{
    Frame frame = frameAt(elapsedSeconds);
    frame.progress = 0;
    frame.caption = frame.outgoing;
    return frame;
}

std::optional<double> captionRollAt(double elapsedSeconds)
{
    const std::int64_t elapsed = microsecondsOf(elapsedSeconds);
    if (elapsed < captionChangeMicroseconds)
        return std::nullopt;
    const std::int64_t sinceChange = (elapsed - captionChangeMicroseconds) % cycleMicroseconds;
    const double progress =
        Motion::springProgress(double(sinceChange) / double(microsecondsPerSecond), captionSpringResponse, 1);
    // The spring only nears its end; close enough is there, so that the
    // caption stops redrawing.
    return progress > 0.999 ? 1.0 : progress;
}

std::optional<double> stillUntil(double elapsedSeconds)
{
    const std::int64_t elapsed = microsecondsOf(elapsedSeconds);
    const std::int64_t intoCycle = elapsed % cycleMicroseconds;
    if (intoCycle >= holdMicroseconds)
        return std::nullopt;
    if (const std::optional<double> roll = captionRollAt(elapsedSeconds); roll && *roll < 1)
        return std::nullopt;
    return double(elapsed - intoCycle + holdMicroseconds) / double(microsecondsPerSecond);
}

double fitFactor(QSizeF canvas)
{
    return std::clamp(std::min(canvas.width() / designWidth, canvas.height() / designHeight), 0.0, 1.0);
}

double blurRadius(double fitFactor, double progress)
{
    return fitFactor * largestBlur * std::sin(progress * std::numbers::pi);
}

double outgoingOpacity(double progress)
{
    return std::min(2 * (1 - progress), 1.0);
}

double incomingOpacity(double progress)
{
    return std::min(2 * progress, 1.0);
}

} // namespace vosk::MorphingIdeasTiming
