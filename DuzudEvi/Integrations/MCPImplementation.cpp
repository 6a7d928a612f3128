/*
 * Holds a server's description of itself, taken from its answer by fromServer and kept as JSON by
 * toJson and fromJson. The lenient path needs only a name and drops members of the wrong type. The
 * stored form uses its own key for the web site, so the two readers are not interchangeable.
 */
#include "Integrations/MCPImplementation.h"

#include "Integrations/ServerJson.h"
#include "Json/JsonReader.h"

namespace duzudevi {

QString MCPImplementation::displayName() const
{
    // A title of spaces alone gives the name; a title with content is returned as it stands, outer
    // spaces included.
    return ServerJson::nonBlank(title).value_or(name);
}

std::optional<MCPImplementation> MCPImplementation::fromServer(const std::optional<JSONValue>& value)
{
    if (!value || !value->objectValue())
        return std::nullopt;
    const std::optional<QString> name = ServerJson::string(*value, QStringLiteral("name"));
    if (!name)
        return std::nullopt;
    MCPImplementation implementation;
    implementation.name = *name;
    implementation.title = ServerJson::string(*value, QStringLiteral("title"));
    implementation.version = ServerJson::string(*value, QStringLiteral("version"));
    implementation.description = ServerJson::string(*value, QStringLiteral("description"));
    // The wire spells it "websiteUrl"; the catalog keeps "websiteURL".
    implementation.websiteURL = ServerJson::string(*value, QStringLiteral("websiteUrl"));
    const std::optional<JSONValue> icons = (*value)[QStringLiteral("icons")];
    if (icons && icons->arrayValue()) {
        // Icons without a usable "src" are skipped one by one, so a bad entry does not cost the
        // server its other icons. If none is usable, the list is present but empty, which differs
        // from no "icons" array at all.
        std::vector<MCPIcon> usable;
        for (const JSONValue& element : *icons->arrayValue()) {
            if (std::optional<MCPIcon> icon = MCPIcon::fromServer(element))
                usable.push_back(std::move(*icon));
        }
        implementation.icons = std::move(usable);
    }
    return implementation;
}

MCPImplementation MCPImplementation::fromJson(const JsonObjectReader& object)
{
    MCPImplementation implementation;
    implementation.name = object.get<QString>("name");
    implementation.title = object.getOptional<QString>("title");
    implementation.version = object.getOptional<QString>("version");
    implementation.description = object.getOptional<QString>("description");
    // Must match the key in toJson, not the "websiteUrl" that fromServer reads.
    implementation.websiteURL = object.getOptional<QString>("websiteURL");
    implementation.icons = object.getOptional<std::vector<MCPIcon>>("icons");
    return implementation;
}

Json MCPImplementation::toJson() const
{
    Json json{{"name", name}};
    if (title)
        json["title"] = *title;
    if (version)
        json["version"] = *version;
    if (description)
        json["description"] = *description;
    if (websiteURL)
        json["websiteURL"] = *websiteURL;
    // Tests presence, not content: an empty list is still written.
    if (icons)
        json["icons"] = encodeJson(*icons);
    return json;
}

} // namespace duzudevi
