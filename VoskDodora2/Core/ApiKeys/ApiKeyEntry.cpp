/*
 * Converts an entry to and from its JSON object, with the id, key and title required on reading
 * and the description optional both ways.
 */
#include "Core/ApiKeys/ApiKeyEntry.h"

#include "Json/JsonReader.h"

namespace vosk {

ApiKeyEntry ApiKeyEntry::fromJson(const duzudevi::JsonObjectReader& reader)
{
    return {reader.get<QString>("id"), reader.get<QString>("key"), reader.get<QString>("title"),
        reader.getOptional<QString>("description")};
}

duzudevi::Json ApiKeyEntry::toJson() const
{
    duzudevi::Json json{{"id", id}, {"key", key}, {"title", title}};
    if (description)
        json["description"] = *description;
    return json;
}

} // namespace vosk
