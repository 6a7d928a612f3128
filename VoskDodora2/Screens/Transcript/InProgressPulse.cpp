/*
 * Turns a clock reading into an opacity by folding each period into a rise and fall, then
 * smoothing it with a cosine.
 */
#include "Screens/Transcript/InProgressPulse.h"

#include <cmath>
#include <numbers>

namespace vosk::InProgressPulse {

double opacity(duzudevi::Date date, bool isActive)
{
    if (!isActive)
        return 1;
    const double t = date.secondsSinceReference();
    // At t = 2.0 the remainder 0.4 gives p = 0.5, so the opacity is 0.75.
    const double p = (t - std::floor(t / period) * period) / (period / 2);
    const double m = p < 1 ? p : 2 - p;
    return 1 - 0.25 * (1 - std::cos(std::numbers::pi * m));
}

} // namespace vosk::InProgressPulse
