/*
 * Reads prompts from two JSON shapes and writes one of them. fromServer takes a server's list
 * entry and drops what does not fit, while fromJson and toJson handle the app's own form and must
 * agree on its keys. The shapes differ: a server's argument says "required", the app's own says
 * "isRequired", so neither reader can stand in for the other.
 */
#include "Integrations/CatalogPrompt.h"

#include "Integrations/IntegrationCatalog.h"
#include "Integrations/ServerJson.h"
#include "Json/JsonReader.h"

namespace duzudevi {

namespace {

// Gives nothing for an entry that is not an object or has no name, which makes fromServer skip
// that entry alone. Without a usable "required" the argument counts as optional.
std::optional<CatalogPrompt::Argument> argumentFromServer(const JSONValue& value)
{
    if (!value.objectValue())
        return std::nullopt;
    const std::optional<QString> name = ServerJson::string(value, QStringLiteral("name"));
    if (!name)
        return std::nullopt;
    return CatalogPrompt::Argument{*name, ServerJson::string(value, QStringLiteral("title")),
                                   ServerJson::string(value, QStringLiteral("description")),
                                   ServerJson::boolean(value, QStringLiteral("required")).value_or(false)};
}

} // namespace

CatalogPrompt::Argument CatalogPrompt::Argument::fromJson(const JsonObjectReader& object)
{
    return {object.get<QString>("name"), object.getOptional<QString>("title"),
            object.getOptional<QString>("description"), object.get<bool>("isRequired")};
}

Json CatalogPrompt::Argument::toJson() const
{
    Json json{{"name", name}, {"isRequired", isRequired}};
    if (title)
        json["title"] = *title;
    if (description)
        json["description"] = *description;
    return json;
}

QString CatalogPrompt::displayTitle() const
{
    // value_or takes a ready value, so the readable name is worked out even when the title wins.
    return ServerJson::nonBlank(title).value_or(IntegrationCatalog::readableName(name));
}

std::optional<CatalogPrompt> CatalogPrompt::fromServer(const std::optional<JSONValue>& value)
{
    if (!value || !value->objectValue())
        return std::nullopt;
    const std::optional<QString> name = ServerJson::string(*value, QStringLiteral("name"));
    if (!name || name->isEmpty())
        return std::nullopt;
    CatalogPrompt prompt;
    prompt.name = *name;
    prompt.title = ServerJson::string(*value, QStringLiteral("title"));
    prompt.description = ServerJson::string(*value, QStringLiteral("description"));
    const std::optional<JSONValue> arguments = (*value)[QStringLiteral("arguments")];
    // A missing or non-array "arguments" leaves the list empty and keeps the prompt. Of three
    // entries whose second is a number, the first and third remain, in that order.
    if (arguments && arguments->arrayValue()) {
        for (const JSONValue& element : *arguments->arrayValue()) {
            if (std::optional<Argument> argument = argumentFromServer(element))
                prompt.arguments.push_back(std::move(*argument));
        }
    }
    return prompt;
}

CatalogPrompt CatalogPrompt::fromJson(const JsonObjectReader& object)
{
    CatalogPrompt prompt;
    prompt.name = object.get<QString>("name");
    prompt.title = object.getOptional<QString>("title");
    prompt.description = object.getOptional<QString>("description");
    prompt.arguments = object.get<std::vector<Argument>>("arguments");
    return prompt;
}

Json CatalogPrompt::toJson() const
{
    // "arguments" is written even when empty because fromJson reads it as a required key; an
    // absent title or description leaves its key out.
    Json json{{"name", name}, {"arguments", encodeJson(arguments)}};
    if (title)
        json["title"] = *title;
    if (description)
        json["description"] = *description;
    return json;
}

} // namespace duzudevi
