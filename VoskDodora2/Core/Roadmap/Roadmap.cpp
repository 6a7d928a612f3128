/*
 * Searches a roadmap's tickets in their stored order and turns the whole roadmap into JSON and
 * back. The searches hand out copies, so changing a result leaves the roadmap as it was. The date
 * form given to the JSON functions is passed on to each ticket, and JSON written in one form has
 * to be read back in that same form.
 */
#include "Core/Roadmap/Roadmap.h"

#include "Json/JsonReader.h"

#include <algorithm>
#include <iterator>

namespace vosk {

std::optional<RoadmapItem> Roadmap::item(const QString& id) const
{
    const auto found = std::find_if(items.begin(), items.end(), [&id](const RoadmapItem& item) { return item.id == id; });
    if (found == items.end())
        return std::nullopt;
    return *found;
}

// The first search covers the whole list before the second starts, so a ticket in progress wins
// over an earlier pending one: of done, pending, in progress, the third is given. An empty roadmap
// gives none, just as a finished one does.
std::optional<RoadmapItem> Roadmap::workingItem() const
{
    const auto inProgress = std::find_if(items.begin(), items.end(), [](const RoadmapItem& item) {
        return item.status == RoadmapItemStatus::inProgress;
    });
    if (inProgress != items.end())
        return *inProgress;
    const auto open = std::find_if(items.begin(), items.end(), [](const RoadmapItem& item) {
        return item.status != RoadmapItemStatus::done;
    });
    if (open == items.end())
        return std::nullopt;
    return *open;
}

std::vector<RoadmapItem> Roadmap::finishedItems() const
{
    std::vector<RoadmapItem> finished;
    std::copy_if(items.begin(), items.end(), std::back_inserter(finished),
                 [](const RoadmapItem& item) { return item.status == RoadmapItemStatus::done; });
    return finished;
}

QSet<QString> Roadmap::mockupImageIDs() const
{
    QSet<QString> ids;
    for (const RoadmapItem& item : items) {
        for (const RoadmapMockup& mockup : item.mockups) {
            if (mockup.imageID)
                ids.insert(*mockup.imageID);
        }
    }
    return ids;
}

// One unreadable ticket throws out of the loop, so no partly filled roadmap is returned. The
// version is kept as read and not checked.
Roadmap Roadmap::fromJson(const duzudevi::Json& json, RoadmapDates dates)
{
    const duzudevi::JsonObjectReader reader = duzudevi::JsonValueReader(json).asObject();
    Roadmap roadmap;
    roadmap.version = reader.get<qint64>("version");
    for (const duzudevi::JsonValueReader& item : reader.required("items").asArray())
        roadmap.items.push_back(RoadmapItem::fromJson(item.asObject(), dates));
    return roadmap;
}

duzudevi::Json Roadmap::toJson(RoadmapDates dates) const
{
    duzudevi::Json itemsJson = duzudevi::Json::array();
    for (const RoadmapItem& item : items)
        itemsJson.push_back(item.toJson(dates));
    duzudevi::Json json = duzudevi::Json::object();
    json["version"] = version;
    json["items"] = std::move(itemsJson);
    return json;
}

} // namespace vosk
