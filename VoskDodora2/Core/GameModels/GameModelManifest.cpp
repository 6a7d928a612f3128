/*
 * Turns a manifest into JSON text and back. Encoding sorts both lists and leaves absent optional
 * values out; decoding checks the fields of each object one by one and gives up on the whole text
 * at the first bad one. The reading helpers report that by throwing Undecodable, which decode
 * catches along with the parser's own error and turns into an empty result.
 */
#include "Core/GameModels/GameModelManifest.h"

#include "Json/JsonDecodeError.h"
#include "Json/JsonText.h"

#include <algorithm>

namespace vosk::GameModelLibrary {
namespace ManifestCodec {
namespace {

using duzudevi::Json;

// A required key of the wrong kind or missing makes the whole file unreadable.
struct Undecodable {};

QString requiredText(const Json& object, const char* key)
{
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string())
        throw Undecodable();
    return QString::fromStdString(found->get<std::string>());
}

std::optional<QString> optionalText(const Json& object, const char* key)
{
    const auto found = object.find(key);
    // Missing and null both mean no value, but a value of another kind, such as a number, still
    // rejects the file instead of being dropped.
    if (found == object.end() || found->is_null())
        return std::nullopt;
    if (!found->is_string())
        throw Undecodable();
    return QString::fromStdString(found->get<std::string>());
}

bool requiredBoolean(const Json& object, const char* key)
{
    const auto found = object.find(key);
    if (found == object.end() || !found->is_boolean())
        throw Undecodable();
    return found->get<bool>();
}

const Json& objectsAt(const Json& root, const char* key)
{
    // Static because a reference to it is returned: a local array would be gone before the
    // caller's loop began. The other return points into root, which must therefore outlive the
    // loop.
    static const Json none = Json::array();
    const auto found = root.find(key);
    // A missing list counts as empty, so "{}" decodes to an empty manifest, while a single item
    // that is not an object rejects everything.
    if (found == root.end() || found->is_null())
        return none;
    if (!found->is_array() || !std::all_of(found->begin(), found->end(), [](const Json& item) { return item.is_object(); }))
        throw Undecodable();
    return *found;
}

Entry entryOf(const Json& object)
{
    // Filled by position, so the order must follow the fields of Entry; swapping name and
    // description would still compile.
    return {requiredText(object, "name"), requiredText(object, "description"), optionalText(object, "textureResolution")};
}

Job jobOf(const Json& object)
{
    Job job;
    job.name = requiredText(object, "name");
    job.description = requiredText(object, "description");
    job.id = requiredText(object, "id");
    job.animated = requiredBoolean(object, "animated");
    job.fallback = optionalText(object, "fallback");
    job.stage = requiredText(object, "stage");
    job.textureResolution = optionalText(object, "textureResolution");
    return job;
}

void putOptional(Json& object, const char* key, const std::optional<QString>& value)
{
    // Leaves the key out instead of writing null; optionalText reads either as absent, so the
    // value survives a round trip.
    if (value)
        object[key] = value->toStdString();
}

Json encodedEntry(const Entry& entry)
{
    Json object = {{"name", entry.name.toStdString()}, {"description", entry.description.toStdString()}};
    putOptional(object, "textureResolution", entry.textureResolution);
    return object;
}

Json encodedJob(const Job& job)
{
    Json object = {{"name", job.name.toStdString()}, {"description", job.description.toStdString()},
                   {"id", job.id.toStdString()},     {"animated", job.animated},
                   {"stage", job.stage.toStdString()}};
    putOptional(object, "fallback", job.fallback);
    putOptional(object, "textureResolution", job.textureResolution);
    return object;
}

template<class Item>
std::vector<Item> sortedByName(std::vector<Item> items)
{
    // Stable, so items that share a name keep their order. Names compare by character code:
    // "fox-a" comes before "fox2", because "-" sorts below the digits.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.name < b.name; });
    return items;
}

} // namespace
} // namespace ManifestCodec

using namespace ManifestCodec;

QByteArray Manifest::encoded() const
{
    Json modelList = Json::array();
    for (const Entry& entry : sortedByName(models))
        modelList.push_back(encodedEntry(entry));
    Json jobList = Json::array();
    for (const Job& job : sortedByName(jobs))
        jobList.push_back(encodedJob(job));
    return duzudevi::JsonText::pretty(Json{{"jobs", jobList}, {"models", modelList}});
}

std::optional<Manifest> Manifest::decode(const QByteArray& text)
{
    try {
        const Json root = duzudevi::JsonText::parse(text);
        if (!root.is_object())
            return std::nullopt;
        // Filled locally and returned only when complete, so a bad last job never yields half a
        // manifest. Keys that are not looked up are ignored and do not come back when the result
        // is encoded.
        Manifest manifest;
        for (const Json& entry : objectsAt(root, "models"))
            manifest.models.push_back(entryOf(entry));
        for (const Json& job : objectsAt(root, "jobs"))
            manifest.jobs.push_back(jobOf(job));
        return manifest;
    } catch (const Undecodable&) {
        return std::nullopt;
    } catch (const duzudevi::JsonDecodeError&) {
        return std::nullopt;
    }
}

} // namespace vosk::GameModelLibrary
