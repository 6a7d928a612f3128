#include "Screens/ChatView/TranscriptLiveBand.h"

#include <algorithm>

namespace vosk {

bool TranscriptLiveBand::shows(double top, double height) const
{
    return meets(top, height, 0);
}

bool TranscriptLiveBand::wakes(double top, double height) const
{
    return meets(top, height, wakingViewports);
}

bool TranscriptLiveBand::parks(double top, double height) const
{
    return !meets(top, height, parkingViewports);
}

bool TranscriptLiveBand::meets(double top, double height, double viewports) const
{
    // A transcript not laid out yet has no height: it keeps every row.
    if (visibleHeight <= 0)
        return true;
    const double margin = visibleHeight * viewports;
    return top + std::max(height, 0.0) >= offset - margin && top <= offset + visibleHeight + margin;
}

} // namespace vosk
