/*
 * Gives typed access to members of a server's answer, folding a missing member and one of the
 * wrong type into the same empty result. The blank checks work on text already read.
 */
#include "Integrations/ServerJson.h"

#include "Foundation/BlankTrimming.h"

namespace duzudevi::ServerJson {

std::optional<QString> string(const JSONValue& object, const QString& key)
{
    // With {"title": 5}, asking for "title" gives nothing, just as {} does.
    const std::optional<JSONValue> member = object[key];
    return member ? member->stringValue() : std::nullopt;
}

std::optional<bool> boolean(const JSONValue& object, const QString& key)
{
    const std::optional<JSONValue> member = object[key];
    return member ? member->boolValue() : std::nullopt;
}

std::optional<qint64> integer(const JSONValue& object, const QString& key)
{
    const std::optional<JSONValue> member = object[key];
    return member ? member->intValue() : std::nullopt;
}

bool isBlank(const QString& text)
{
    return trimmedOfSpacesAndTabs(text).isEmpty();
}

std::optional<QString> nonBlank(const std::optional<QString>& text)
{
    // The text is passed on untrimmed; trimming serves only the check.
    if (text && !isBlank(*text))
        return text;
    return std::nullopt;
}

} // namespace duzudevi::ServerJson
