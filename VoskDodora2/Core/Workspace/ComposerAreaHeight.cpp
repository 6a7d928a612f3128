/*
 * Filters measured heights: from 100, 100.5 gives none and 100.6 is taken; the negated comparisons
 * also turn away NaN.
 */
#include "Core/Workspace/ComposerAreaHeight.h"

#include <cmath>

namespace vosk::ComposerAreaHeight {

std::optional<double> taken(double current, double measured)
{
    if (!(measured > 0) || !(std::abs(measured - current) > smallestChange))
        return std::nullopt;
    return measured;
}

} // namespace vosk::ComposerAreaHeight
