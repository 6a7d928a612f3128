/*
 * Compares the edited texts of a milestone with the stored ones to decide whether saving makes
 * sense.
 */
#include "Screens/Roadmap/RoadmapItemDraft.h"

namespace vosk {

RoadmapItemDraft RoadmapItemDraft::of(const RoadmapItem& item)
{
    return {item.title, item.description, item.glyph.value_or(QString())};
}

RoadmapItemDraft RoadmapItemDraft::trimmed() const
{
    return {title.trimmed(), description.trimmed(), glyph.trimmed()};
}

bool RoadmapItemDraft::hasChanges(bool isNew, const std::optional<RoadmapItem>& stored) const
{
    if (isNew)
        return true;
    if (!stored)
        return false;
    // Only the edited side is trimmed, so blanks typed around an unchanged text are no change.
    return trimmed() != of(*stored);
}

bool RoadmapItemDraft::canSave(bool isNew, const std::optional<RoadmapItem>& stored) const
{
    // A title of blanks alone counts as empty.
    const RoadmapItemDraft texts = trimmed();
    return hasChanges(isNew, stored) && !texts.title.isEmpty() && !texts.description.isEmpty() && !texts.glyph.isEmpty();
}

} // namespace vosk
