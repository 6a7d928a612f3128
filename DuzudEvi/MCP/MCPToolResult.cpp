/*
 * Reads a tool call's result member by member and leniently: one that is missing or of another
 * type leaves its field at the default, while raw still keeps everything the server sent.
 */
#include "MCP/MCPToolResult.h"

namespace duzudevi {

MCPToolResult MCPToolResult::init(const JSONValue& result)
{
    MCPToolResult toolResult;
    const std::optional<JSONValue> content = result[QStringLiteral("content")];
    if (const JSONValue::Array* elements = content ? content->arrayValue() : nullptr) {
        for (const JSONValue& element : *elements)
            toolResult.content.push_back(MCPContent::read(element));
    }
    const std::optional<JSONValue> structured = result[QStringLiteral("structuredContent")];
    // An explicit null counts as absent.
    if (structured && !structured->isNull())
        toolResult.structuredContent = structured;
    const std::optional<JSONValue> isError = result[QStringLiteral("isError")];
    // Only a JSON boolean counts.
    toolResult.isError = isError ? isError->boolValue().value_or(false) : false;
    toolResult.raw = result;
    return toolResult;
}

} // namespace duzudevi
