/*
 * Converts a credit balance into whole sips without keeping any state.
 */
#include "Core/Accounts/Sips.h"

#include <cmath>

namespace vosk::Sips {

qint64 fromCredits(double credits)
{
    // Written as a negation so that NaN gives 0 too.
    if (!(credits > 0))
        return 0;
    return qint64(std::ceil(credits / 0.01 - 0.000000001));
}

} // namespace vosk::Sips
