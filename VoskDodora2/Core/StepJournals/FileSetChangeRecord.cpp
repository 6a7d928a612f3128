/*
 * Turns the record of a change into JSON and back, touching nothing on the disk. A change nests
 * its parts, and a part its removals and puts, through JsonCodec. Each toJson and its fromJson
 * must agree on every key, or a record written by one is not read whole by the other.
 */
#include "Core/StepJournals/FileSetChangeRecord.h"

namespace vosk::FileSetChangeRecord {

using duzudevi::Json;
using duzudevi::JsonCodec;
using duzudevi::JsonObjectReader;

Put Put::fromJson(const JsonObjectReader& object)
{
    // Filled by position, in the order the struct declares its members: the three names share one
    // type, so a swapped pair would still compile.
    return {object.get<QString>("path"), object.get<QString>("temporary"), object.get<QString>("aside"),
        object.get<bool>("existed")};
}

Json Put::toJson() const
{
    return {{"path", path}, {"temporary", temporary}, {"aside", aside}, {"existed", existed}};
}

Removal Removal::fromJson(const JsonObjectReader& object)
{
    return {object.get<QString>("path"), object.get<QString>("aside")};
}

Json Removal::toJson() const
{
    return {{"path", path}, {"aside", aside}};
}

Part Part::fromJson(const JsonObjectReader& object)
{
    return {object.get<QString>("boundary"), object.get<QStringList>("folders"),
        object.get<std::vector<Removal>>("removals"), object.get<std::vector<Put>>("puts")};
}

Json Part::toJson() const
{
    // The key is "folders" although the member is newFolders; fromJson looks for the same key.
    return {{"boundary", boundary}, {"folders", JsonCodec<QStringList>::encode(newFolders)},
        {"removals", JsonCodec<std::vector<Removal>>::encode(removals)},
        {"puts", JsonCodec<std::vector<Put>>::encode(puts)}};
}

FollowUp FollowUp::fromJson(const JsonObjectReader& object)
{
    const std::optional<duzudevi::JsonValueReader> data = object.optional("data");
    // An absent "data" reads as null, which toJson leaves out in turn, so a follow-up without data
    // survives the round trip.
    return {object.get<QString>("name"), data ? data->json() : Json(), object.getOptional<QString>("gitRepository")};
}

Json FollowUp::toJson() const
{
    Json json{{"name", name}};
    if (!data.is_null())
        json["data"] = data;
    if (gitRepository)
        json["gitRepository"] = *gitRepository;
    return json;
}

Change Change::fromJson(const JsonObjectReader& object)
{
    return {object.get<std::vector<Part>>("parts"), object.getOptional<FollowUp>("followUp")};
}

Json Change::toJson() const
{
    Json json{{"parts", JsonCodec<std::vector<Part>>::encode(parts)}};
    if (followUp)
        json["followUp"] = followUp->toJson();
    return json;
}

} // namespace vosk::FileSetChangeRecord
