#pragma once

#include "Core/Roadmap/Roadmap.h"
#include "Core/Roadmap/RoadmapItem.h"

#include <QHash>
#include <QImage>
#include <QString>

#include <optional>

namespace vosk {

// What the roadmap status bar shows, derived from its inputs alone: which
// milestone it names, its badge, title, chevron, trailing button and tint.
struct RoadmapStatusBarState {
    enum class Badge { checkmark, glyph, map };
    enum class Accessory { none, go, resume, tryIt, moreIdeas };
    enum class Tint { none, green, orange };

    struct Inputs {
        const Roadmap& roadmap;
        const QHash<QString, QImage>& glyphs;
        bool isProcessing = false;
        std::optional<QString> workingItemID;
        std::optional<RoadmapItem> finishedItem;
    };

    std::optional<RoadmapItem> currentItem;
    bool isRoadmapFinished = false;
    bool isRunning = false;
    bool canStart = false;
    bool hasFinishedItem = false;
    bool showsMoreIdeas = false;
    bool hasAccessory = false;
    bool showsSpinner = false;
    bool showsChevron = false;
    // A glyph badge is orange while the milestone is being built.
    bool isGlyphOrange = false;
    Badge badge = Badge::map;
    Accessory accessory = Accessory::none;
    Tint tint = Tint::none;
    // "Finished: " and the finished title, the current title, "Roadmap
    // finished", or nothing.
    QString title;
    // "Tap to view more." after the current milestone's title.
    std::optional<QString> hint;
    qsizetype finishedCount = 0;
    qsizetype itemCount = 0;

    static RoadmapStatusBarState of(const Inputs& inputs);

    // "Go", "Resume", "Try" or "More Ideas"; empty without a button.
    static QString accessoryTitle(Accessory accessory);
};

} // namespace vosk
