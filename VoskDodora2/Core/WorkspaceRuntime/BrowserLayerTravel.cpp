/*
 * Does the arithmetic of dragging the browser layer, with thresholds and offsets measured against
 * one travel distance.
 */
#include "Core/WorkspaceRuntime/BrowserLayerTravel.h"

#include <algorithm>

namespace vosk::BrowserLayerTravel {

double travel(double workspaceWidth)
{
    // A width of 0 would give -16; the floor of 1 keeps the range that swipedOffset clamps to
    // valid.
    return std::max(1.0, workspaceWidth - tabStrip);
}

double restingOffset(const Resting& resting)
{
    if (resting.isMoving)
        return resting.liveOffset;
    return resting.isPresented ? 0 : travel(resting.workspaceWidth);
}

bool passesThreshold(double distance, double predictedDistance, double travel)
{
    return distance > travel * distanceShare || predictedDistance > travel * predictedShare;
}

bool pullPresents(double translation, double predictedTranslation, double travel)
{
    // Negated because a pull runs negative: with a travel of 300, -120 becomes 120 and passes the
    // third, 100.
    return passesThreshold(-translation, -predictedTranslation, travel);
}

bool dismissCloses(double translation, double predictedTranslation, double travel)
{
    return passesThreshold(translation, predictedTranslation, travel);
}

double pulledOffset(double translation, double travel)
{
    // With a travel of 300, -120 gives 180, -400 stops at 0 and a positive translation stays at
    // 300.
    return travel - std::min(travel, std::max(0.0, -translation));
}

double swipedOffset(double translation, double travel)
{
    return std::clamp(translation, 0.0, travel);
}

} // namespace vosk::BrowserLayerTravel
