#pragma once

#include "Core/Roadmap/RoadmapItem.h"

#include <QString>

#include <optional>

namespace vosk {

// The three texts of the milestone editor, and whether they may be saved.
struct RoadmapItemDraft {
    QString title;
    QString description;
    QString glyph;

    // The stored texts of a milestone; no icon words is the empty text.
    static RoadmapItemDraft of(const RoadmapItem& item);
    // Without white space and line breaks at either end.
    RoadmapItemDraft trimmed() const;

    // A new milestone always has changes; an existing one that the roadmap
    // no longer holds (`stored` none) has none; otherwise the trimmed texts
    // are compared with the stored ones.
    bool hasChanges(bool isNew, const std::optional<RoadmapItem>& stored) const;
    // Changes, and none of the three trimmed texts empty.
    bool canSave(bool isNew, const std::optional<RoadmapItem>& stored) const;

    bool operator==(const RoadmapItemDraft&) const = default;
};

} // namespace vosk
