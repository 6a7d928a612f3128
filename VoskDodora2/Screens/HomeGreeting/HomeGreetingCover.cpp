/*
 * Holds the shared cover progress and announces it only when it changes enough to matter.
 */
#include "Screens/HomeGreeting/HomeGreetingCover.h"

#include <algorithm>
#include <cmath>

namespace vosk {

void HomeGreetingCover::setProgress(double progress)
{
    // NaN fails the comparison and becomes 0, so it never reaches the listeners.
    const double clamped = progress > 0 ? std::min(progress, 1.0) : 0.0;
    const bool sameSide = (clamped == 0) == (m_progress == 0);
    if (clamped == m_progress || (sameSide && std::abs(clamped - m_progress) <= 0.001))
        return;
    m_progress = clamped;
    emit progressChanged(clamped);
}

} // namespace vosk
