#pragma once

#include "Core/Roadmap/RoadmapItem.h"
#include "Core/Roadmap/RoadmapMockup.h"

#include <QString>

#include <optional>
#include <vector>

namespace vosk {

// What a milestone card's mockup picture holds: at most two cards of the
// first two mockups, each only when drawn, the mockup a tap opens and what
// assistive technologies read.
struct RoadmapMockupCardContent {
    // The first mockup's card, held by the paperclip, on top.
    std::optional<RoadmapMockup> front;
    // The second mockup's card, behind and turned the other way.
    std::optional<RoadmapMockup> back;
    // The first mockup, whether drawn or not; none without mockups.
    std::optional<RoadmapMockup> opens;
    QString accessibilityLabel;
    // The border turns orange and wider while the milestone is being built.
    bool isBorderHighlighted = false;

    static RoadmapMockupCardContent of(const std::vector<RoadmapMockup>& mockups, RoadmapItemStatus status);
};

} // namespace vosk
