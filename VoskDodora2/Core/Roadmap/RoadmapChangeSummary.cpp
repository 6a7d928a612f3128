/*
 * Counts what changed between two lists of tickets and stores the four counts as JSON. Both lists
 * are indexed by id; one pass over the new list finds added, finished and edited tickets, and one
 * over the old list finds the removed ones. The order of the tickets plays no part, so a mere
 * reordering gives an empty summary.
 */
#include "Core/Roadmap/RoadmapChangeSummary.h"

#include "Json/JsonObjectWriter.h"
#include "Json/JsonReader.h"

#include <QHash>

namespace vosk {

namespace {

// The pointers lead into the given vector, which must outlive the hash and stay unchanged
// meanwhile. If an id occurs twice, the later ticket replaces the earlier one.
QHash<QString, const RoadmapItem*> itemsByID(const std::vector<RoadmapItem>& items)
{
    QHash<QString, const RoadmapItem*> byID;
    for (const RoadmapItem& item : items)
        byID.insert(item.id, &item);
    return byID;
}

// The dates and the drawn glyph image are left out, so storing a finished drawing is no edit.
// Mockups are compared whole, so a mockup that gains its picture id is one.
bool isEdited(const RoadmapItem& before, const RoadmapItem& after)
{
    return before.title != after.title || before.description != after.description || before.status != after.status
        || before.glyph != after.glyph || before.mockups != after.mockups;
}

} // namespace

RoadmapChangeSummary RoadmapChangeSummary::compare(const std::vector<RoadmapItem>& before,
                                                   const std::vector<RoadmapItem>& after)
{
    const QHash<QString, const RoadmapItem*> earlier = itemsByID(before);
    const QHash<QString, const RoadmapItem*> later = itemsByID(after);
    RoadmapChangeSummary summary;
    // Each ticket raises at most one count. From A pending, B done to A done with a new title, C
    // pending, this gives finished 1 and added 1; the loop over the old list then gives removed 1
    // for B. A ticket going from done back to pending counts as edited.
    for (const RoadmapItem& item : after) {
        const RoadmapItem* old = earlier.value(item.id);
        if (!old)
            ++summary.added;
        else if (item.status == RoadmapItemStatus::done && old->status != RoadmapItemStatus::done)
            ++summary.finished;
        else if (isEdited(*old, item))
            ++summary.edited;
    }
    for (const RoadmapItem& item : before) {
        if (!later.contains(item.id))
            ++summary.removed;
    }
    return summary;
}

RoadmapChangeSummary RoadmapChangeSummary::fromJson(const duzudevi::JsonObjectReader& reader)
{
    // The values fill the fields by position and share one type, so their order must follow the
    // struct's declaration; the compiler would not notice a swap.
    return {reader.get<qint64>("added"), reader.get<qint64>("removed"), reader.get<qint64>("finished"),
            reader.get<qint64>("edited")};
}

duzudevi::Json RoadmapChangeSummary::toJson() const
{
    return duzudevi::JsonObjectWriter()
        .put("added", added)
        .put("removed", removed)
        .put("finished", finished)
        .put("edited", edited)
        .take();
}

} // namespace vosk
