/*
 * Translates build arguments to and from JSON. Both directions spell the same member names, so a
 * name changed in one function alone makes recorded builds lose that value when read back. An
 * unset member is left out of the object instead of being written as null.
 */
#include "Core/RunConfiguration/XcodeBuildArguments.h"

namespace vosk {

namespace {

// The member names come from the raw JSON, the values through the object reader, so each value
// goes through the reader's QString decoding. An absent key gives no map at all, while {} gives an
// empty map.
std::optional<std::map<QString, QString>> stringMap(const duzudevi::JsonObjectReader& reader, std::string_view key)
{
    const std::optional<duzudevi::JsonValueReader> value = reader.optional(key);
    if (!value)
        return std::nullopt;
    const duzudevi::JsonObjectReader object = value->asObject();
    std::map<QString, QString> strings;
    for (const auto& [name, member] : value->json().items())
        strings[QString::fromStdString(name)] = object.get<QString>(name);
    return strings;
}

// An empty string is still a value and is written; only an unset optional leaves the key out.
void putOptional(duzudevi::Json& object, const char* key, const std::optional<QString>& value)
{
    if (value)
        object[key] = *value;
}

} // namespace

XcodeBuildArguments XcodeBuildArguments::fromJson(const duzudevi::JsonObjectReader& reader)
{
    XcodeBuildArguments arguments;
    arguments.workspace = reader.getOptional<QString>("workspace");
    arguments.project = reader.getOptional<QString>("project");
    arguments.scheme = reader.getOptional<QString>("scheme");
    arguments.configuration = reader.getOptional<QString>("configuration");
    arguments.buildSettings = stringMap(reader, "buildSettings");
    arguments.env = reader.getOptional<QStringList>("env");
    arguments.artifactName = reader.getOptional<QString>("artifactName");
    arguments.xcodeVersion = reader.getOptional<QString>("xcodeVersion");
    return arguments;
}

duzudevi::Json XcodeBuildArguments::toJson() const
{
    duzudevi::Json object = duzudevi::Json::object();
    putOptional(object, "workspace", workspace);
    putOptional(object, "project", project);
    putOptional(object, "scheme", scheme);
    putOptional(object, "configuration", configuration);
    // Set but empty is kept apart from unset: an empty map is written as {} and reads back as an
    // empty map, so the two stay unequal under operator==.
    if (buildSettings) {
        duzudevi::Json settings = duzudevi::Json::object();
        for (const auto& [name, value] : *buildSettings)
            settings[name.toStdString()] = value;
        object["buildSettings"] = settings;
    }
    if (env)
        object["env"] = duzudevi::encodeJson(*env);
    putOptional(object, "artifactName", artifactName);
    putOptional(object, "xcodeVersion", xcodeVersion);
    return object;
}

} // namespace vosk
