/*
 * Converts one mockup to and from JSON; the picture id is left out until there is one, and its
 * absence is read back as not drawn.
 */
#include "Core/Roadmap/RoadmapMockup.h"

#include "Json/JsonObjectWriter.h"
#include "Json/JsonReader.h"

namespace vosk {

RoadmapMockup RoadmapMockup::fromJson(const duzudevi::JsonObjectReader& reader)
{
    // Filled by position: the order must match the struct's fields, as swapped strings would still
    // compile.
    return {reader.get<QString>("id"), reader.get<QString>("title"), reader.get<QString>("brief"),
            reader.getOptional<QString>("imageID")};
}

duzudevi::Json RoadmapMockup::toJson() const
{
    return duzudevi::JsonObjectWriter()
        .put("id", id)
        .put("title", title)
        .put("brief", brief)
        .putIfPresent("imageID", imageID)
        .take();
}

} // namespace vosk
