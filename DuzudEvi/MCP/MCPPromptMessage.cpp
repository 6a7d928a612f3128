/*
 * Reads one JSON entry into a prompt message: absent "content" gives none, while a role that is
 * absent or has no string value becomes "user".
 */
#include "MCP/MCPPromptMessage.h"

namespace duzudevi {

std::optional<MCPPromptMessage> MCPPromptMessage::init(const JSONValue& entry)
{
    const std::optional<JSONValue> content = entry[QStringLiteral("content")];
    if (!content)
        return std::nullopt;
    const std::optional<JSONValue> role = entry[QStringLiteral("role")];
    const std::optional<QString> roleText = role ? role->stringValue() : std::nullopt;
    return MCPPromptMessage{roleText.value_or(QStringLiteral("user")), MCPContent::read(*content)};
}

} // namespace duzudevi
