/*
 * Reads and writes tool hints through one table that pairs each boolean member with its key. Both
 * readers and the writer loop over it, so a hint added there is covered in all three, while the
 * title is handled separately. fromServer tolerates wrong types; fromJson goes through the JSON
 * reader.
 */
#include "Integrations/ToolAnnotations.h"

#include "Integrations/ServerJson.h"
#include "Json/JsonReader.h"

namespace duzudevi {

namespace {

// The hints in the order they are kept, each with its key.
constexpr std::array hints{
    std::pair{&ToolAnnotations::readOnlyHint, std::string_view("readOnlyHint")},
    std::pair{&ToolAnnotations::destructiveHint, std::string_view("destructiveHint")},
    std::pair{&ToolAnnotations::idempotentHint, std::string_view("idempotentHint")},
    std::pair{&ToolAnnotations::openWorldHint, std::string_view("openWorldHint")},
};

// Takes the length from the view, as a string_view need not end in a null byte.
QString keyText(std::string_view key)
{
    return QString::fromLatin1(key.data(), qsizetype(key.size()));
}

} // namespace

std::optional<ToolAnnotations> ToolAnnotations::fromServer(const std::optional<JSONValue>& value)
{
    if (!value || !value->objectValue())
        return std::nullopt;
    ToolAnnotations annotations;
    annotations.title = ServerJson::string(*value, QStringLiteral("title"));
    // Each table entry holds a pointer to a member, so this assigns the hint that belongs to the
    // key.
    for (const auto& [member, key] : hints)
        annotations.*member = ServerJson::boolean(*value, keyText(key));
    return annotations;
}

ToolAnnotations ToolAnnotations::fromJson(const JsonObjectReader& object)
{
    ToolAnnotations annotations;
    annotations.title = object.getOptional<QString>("title");
    for (const auto& [member, key] : hints)
        annotations.*member = object.getOptional<bool>(key);
    return annotations;
}

Json ToolAnnotations::toJson() const
{
    Json json = Json::object();
    if (title)
        json["title"] = *title;
    for (const auto& [member, key] : hints) {
        // Tests whether the hint is present, not whether it is true: a hint of false is written as
        // false, and only an absent one is left out.
        if (this->*member)
            json[std::string(key)] = *(this->*member);
    }
    return json;
}

} // namespace duzudevi
