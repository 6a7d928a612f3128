#include "Core/Roadmap/Roadmap.h"

#include "Json/JsonReader.h"

#include <algorithm>

namespace vosk {

std::optional<RoadmapItem> Roadmap::item(const QString& id) const
{
    const auto found = std::find_if(items.begin(), items.end(), [&id](const RoadmapItem& item) { return item.id == id; });
    if (found == items.end())
        return std::nullopt;
    return *found;
}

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
