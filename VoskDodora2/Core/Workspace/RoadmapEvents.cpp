/*
 * Turns roadmap values into the property maps of analytics events. The functions keep no state and
 * send nothing; the caller passes the map on. Those that take a roadmap add the same two counts
 * through one helper, and an item id that may be missing is left out of the map, not sent empty.
 */
#include "Core/Workspace/RoadmapEvents.h"

#include "Foundation/EnumStrings.h"

#include <algorithm>
#include <cmath>

namespace vosk::RoadmapEvents {

namespace {

// Adds to the caller's map: five items with two done give item_count 5 and done_count 2, and an
// empty roadmap gives 0 for both.
void addRoadmapCounts(QVariantMap& properties, const Roadmap& roadmap)
{
    const auto done = std::count_if(roadmap.items.begin(), roadmap.items.end(),
                                    [](const RoadmapItem& item) { return item.status == RoadmapItemStatus::done; });
    // The casts give both counts one integer type in the QVariant, whatever types the container
    // and the algorithm use.
    properties.insert(QStringLiteral("item_count"), qint64(roadmap.items.size()));
    properties.insert(QStringLiteral("done_count"), qint64(done));
}

// Looks the item up by id alone, so a copy whose status has since changed is still found. The
// third item gives 2 + 1 = 3; counting from 1 leaves 0 free to mean that the roadmap does not hold
// it.
qint64 roadmapPosition(const RoadmapItem& item, const Roadmap& roadmap)
{
    const auto found = std::find_if(roadmap.items.begin(), roadmap.items.end(),
                                    [&](const RoadmapItem& candidate) { return candidate.id == item.id; });
    return found == roadmap.items.end() ? 0 : qint64(found - roadmap.items.begin()) + 1;
}

} // namespace

QVariantMap opened(const QString& source, const Roadmap& roadmap, const std::optional<QString>& itemID)
{
    QVariantMap properties{{QStringLiteral("source"), source}};
    addRoadmapCounts(properties, roadmap);
    if (itemID)
        properties.insert(QStringLiteral("item_id"), *itemID);
    return properties;
}

QVariantMap viewed(const RoadmapViewing& visit, duzudevi::Date now, const Roadmap& roadmap)
{
    // A clock set back during the visit counts as no time at all.
    const double seconds = std::max(0.0, now.secondsSince(visit.since));
    // A visit of 12.9 seconds is sent as 12, and one of -3 as 0. The started_item flag is there
    // for each visit, while item_id joins only when the flag is true.
    QVariantMap properties{
        {QStringLiteral("source"), visit.source},
        {QStringLiteral("seconds"), qint64(std::trunc(seconds))},
        {QStringLiteral("started_item"), visit.startedItemID.has_value()},
    };
    addRoadmapCounts(properties, roadmap);
    if (visit.startedItemID)
        properties.insert(QStringLiteral("item_id"), *visit.startedItemID);
    return properties;
}

QVariantMap itemStarted(const RoadmapItem& item, const QString& source, const Roadmap& roadmap)
{
    // Status and resuming are read from the item passed, not from the roadmap's entry. The caller
    // therefore decides which moment they describe: an item already marked inProgress when passed
    // counts as resuming.
    QVariantMap properties{
        {QStringLiteral("source"), source},
        {QStringLiteral("item_id"), item.id},
        {QStringLiteral("item_status"), duzudevi::enumToString(item.status)},
        {QStringLiteral("is_resuming"), item.status == RoadmapItemStatus::inProgress},
        {QStringLiteral("position"), roadmapPosition(item, roadmap)},
    };
    addRoadmapCounts(properties, roadmap);
    return properties;
}

QVariantMap runTapped(bool wasRuntimeOpen, const std::optional<QString>& finishedItemID)
{
    QVariantMap properties{
        {QStringLiteral("source"), QStringLiteral("status_bar")},
        {QStringLiteral("was_runtime_open"), wasRuntimeOpen},
    };
    // The finished item travels under the same item_id key that the other events use for theirs.
    if (finishedItemID)
        properties.insert(QStringLiteral("item_id"), *finishedItemID);
    return properties;
}

QVariantMap composerSwitched(bool revealsComposer, const QString& reason, bool hasText, bool isProcessing)
{
    return {
        {QStringLiteral("to"), revealsComposer ? QStringLiteral("chat") : QStringLiteral("roadmap")},
        {QStringLiteral("reason"), reason},
        {QStringLiteral("has_text"), hasText},
        {QStringLiteral("is_processing"), isProcessing},
    };
}

} // namespace vosk::RoadmapEvents
