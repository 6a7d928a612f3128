/*
 * Reads optional values from GitHub JSON; each function looks the member up first and converts it
 * only when found, so a missing outer object gives nullopt just as a missing value does.
 */
#include "ToolEngine/GitHubAnswerFields.h"

#include "Json/UntypedJson.h"

namespace duzudevi::GitHubAnswerFields {

std::optional<qint64> integer(const Json& object, std::string_view key)
{
    const Json* value = UntypedJson::member(object, key);
    return value ? UntypedJson::wholeNumber(*value) : std::nullopt;
}

std::optional<QString> nestedText(const Json& object, std::string_view outer, std::string_view inner)
{
    const Json* nested = UntypedJson::objectMember(object, outer);
    return nested ? UntypedJson::stringMember(*nested, inner) : std::nullopt;
}

} // namespace duzudevi::GitHubAnswerFields
