/*
 * Looks up members of JSON values that may be absent, so lookups can follow one another without a
 * check in between.
 */
#include "MCP/JSONMembers.h"

namespace duzudevi::JSONMembers {

std::optional<JSONValue> member(const std::optional<JSONValue>& object, const QString& key)
{
    return object ? (*object)[key] : std::nullopt;
}

std::optional<QString> string(const std::optional<JSONValue>& object, const QString& key)
{
    const std::optional<JSONValue> found = member(object, key);
    return found ? found->stringValue() : std::nullopt;
}

} // namespace duzudevi::JSONMembers
