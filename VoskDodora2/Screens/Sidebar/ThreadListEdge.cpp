#include "Screens/Sidebar/ThreadListEdge.h"

#include <algorithm>
#include <array>
#include <utility>

namespace vosk {

double ThreadListEdge::blended(double atRest, double covered, double progress)
{
    return covered + (atRest - covered) * (1 - progress);
}

ThreadListEdge::Fade ThreadListEdge::fade(double progress) const
{
    const double band = std::max(0.0, hidden(progress));
    const double footHeight = foot(progress) + fadeFootExtra;
    return Fade{band, std::max(0.0, footHeight - band)};
}

double ThreadListEdge::rowBlurRadius(double origin, double rowMiddle, double progress) const
{
    const double top = origin + hidden(progress);
    const double bottom = origin + foot(progress) + blurFootExtra;
    double distance = bottom - rowMiddle;
    // A zone of a point or less would divide by nearly nothing: the blur
    // then switches on within about a point instead.
    if (bottom - top > 1)
        distance /= bottom - top;
    const double t = std::clamp(distance, 0.0, 1.0);
    return maximumBlurRadius * t * t;
}

QGradientStops threadListFadeStops(const QColor& background)
{
    // One list of stops for every fade; only the colour is the caller's.
    static constexpr std::array<std::pair<double, double>, 5> locationsAndOpacities{
        {{0.0, 1.0}, {0.25, 0.84}, {0.5, 0.5}, {0.75, 0.16}, {1.0, 0.0}}};
    QGradientStops stops;
    for (const auto& [location, opacity] : locationsAndOpacities) {
        QColor colour = background;
        colour.setAlphaF(static_cast<float>(background.alphaF() * opacity));
        stops.append({location, colour});
    }
    return stops;
}

} // namespace vosk
