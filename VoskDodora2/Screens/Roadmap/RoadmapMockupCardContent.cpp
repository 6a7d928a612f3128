/*
 * Turns a milestone's mockups and status into the plain values its card picture paints and
 * announces. Each card looks only at its own place in the list, so a first mockup without a
 * picture leaves the front empty instead of moving the second one forward.
 */
#include "Screens/Roadmap/RoadmapMockupCardContent.h"

#include <QObject>

namespace vosk {
namespace {

std::optional<RoadmapMockup> drawnAt(const std::vector<RoadmapMockup>& mockups, std::size_t index)
{
    if (index >= mockups.size() || !mockups[index].imageID)
        return std::nullopt;
    return mockups[index];
}

} // namespace

RoadmapMockupCardContent RoadmapMockupCardContent::of(const std::vector<RoadmapMockup>& mockups,
                                                      RoadmapItemStatus status)
{
    RoadmapMockupCardContent content;
    content.front = drawnAt(mockups, 0);
    content.back = drawnAt(mockups, 1);
    if (!mockups.empty())
        content.opens = mockups.front();
    // An empty list takes the plural branch and reads "0 mockups".
    content.accessibilityLabel = mockups.size() == 1
                                     ? QObject::tr("Mockup: ") + mockups.front().title
                                     : QObject::tr("%1 mockups").arg(qsizetype(mockups.size()));
    content.isBorderHighlighted = status == RoadmapItemStatus::inProgress;
    return content;
}

} // namespace vosk
