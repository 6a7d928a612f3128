/*
 * Reads an icon in two ways: leniently from a server's answer, where an unusable optional member
 * is dropped, and through the JSON reader from the form toJson writes.
 */
#include "Integrations/MCPIcon.h"

#include "Integrations/ServerJson.h"
#include "Json/JsonReader.h"

namespace duzudevi {

std::optional<MCPIcon> MCPIcon::fromServer(const std::optional<JSONValue>& value)
{
    if (!value || !value->objectValue())
        return std::nullopt;
    const std::optional<QString> src = ServerJson::string(*value, QStringLiteral("src"));
    if (!src)
        return std::nullopt;
    MCPIcon icon{*src, ServerJson::string(*value, QStringLiteral("mimeType")), std::nullopt};
    const std::optional<JSONValue> sizes = (*value)[QStringLiteral("sizes")];
    // A "sizes" that is not an array leaves the member absent. An array always sets it: ["48x48",
    // 7] gives one entry, and [7] gives an empty list.
    if (sizes && sizes->arrayValue()) {
        QStringList words;
        for (const JSONValue& element : *sizes->arrayValue()) {
            if (const std::optional<QString> word = element.stringValue())
                words.append(*word);
        }
        icon.sizes = words;
    }
    return icon;
}

MCPIcon MCPIcon::fromJson(const JsonObjectReader& object)
{
    return {object.get<QString>("src"), object.getOptional<QString>("mimeType"),
            object.getOptional<QStringList>("sizes")};
}

Json MCPIcon::toJson() const
{
    // Absent members get no key, whereas an empty sizes list is written as [], so the two stay
    // distinct when read back.
    Json json{{"src", src}};
    if (mimeType)
        json["mimeType"] = *mimeType;
    if (sizes)
        json["sizes"] = encodeJson(*sizes);
    return json;
}

} // namespace duzudevi
