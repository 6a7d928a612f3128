/*
 * Converts one ticket to and from JSON and picks out its drawn mockups. The plain fields go
 * through the generic reader and writer, while the two dates are handled apart because their form
 * depends on the caller.
 */
#include "Core/Roadmap/RoadmapItem.h"

#include "Json/JsonObjectWriter.h"
#include "Json/JsonReader.h"

namespace vosk {

std::vector<RoadmapMockup> RoadmapItem::drawnMockups() const
{
    std::vector<RoadmapMockup> drawn;
    for (const RoadmapMockup& mockup : mockups) {
        if (mockup.imageID)
            drawn.push_back(mockup);
    }
    return drawn;
}

// The id, title, description, status and both dates must be present. Missing glyph words or a
// missing glyph image stay unset, and missing mockups become an empty list, so a ticket without
// those keys still loads. The status is matched by its stored word, such as "in_progress".
RoadmapItem RoadmapItem::fromJson(const duzudevi::JsonObjectReader& reader, RoadmapDates dates)
{
    RoadmapItem item;
    item.id = reader.get<QString>("id");
    item.title = reader.get<QString>("title");
    item.description = reader.get<QString>("description");
    item.status = reader.get<RoadmapItemStatus>("status");
    item.glyph = reader.getOptional<QString>("glyph");
    item.glyphImage = reader.getOptional<QByteArray>("glyphImage");
    item.mockups = reader.getOr<std::vector<RoadmapMockup>>("mockups", {});
    item.createdAt = readRoadmapDate(reader.required("createdAt"), dates);
    item.updatedAt = readRoadmapDate(reader.required("updatedAt"), dates);
    return item;
}

// An unset glyph or image leaves its key out, which reads back as unset. The mockups are written
// even when empty.
duzudevi::Json RoadmapItem::toJson(RoadmapDates dates) const
{
    duzudevi::Json json = duzudevi::JsonObjectWriter()
                              .put("id", id)
                              .put("title", title)
                              .put("description", description)
                              .put("status", status)
                              .putIfPresent("glyph", glyph)
                              .putIfPresent("glyphImage", glyphImage)
                              .put("mockups", mockups)
                              .take();
    // Added after the writer has given up its object, since the date form has to be passed along
    // with each value.
    json["createdAt"] = roadmapDateJson(createdAt, dates);
    json["updatedAt"] = roadmapDateJson(updatedAt, dates);
    return json;
}

} // namespace vosk
