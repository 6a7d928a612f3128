#pragma once

#include "Values/JSONValue.h"
#include "MCP/MCPHeaderFields.h"

#include <QString>

#include <optional>

namespace duzudevi {

// The small builders and matchers of MCP messages. MCPConnection uses them
// for every message it sends and every answer it looks for.
namespace MCPMessagePieces {

// {"jsonrpc": "2.0", "id": id, "method": method} plus "params" when given.
JSONValue requestMessage(qint64 id, const QString& method, const std::optional<JSONValue>& params);
// {"name": "Tarnwick", "version": the application's version, else "1.0"}; made afresh each call.
JSONValue clientInfo();
// What this client takes part in: form and address questions, MCP App pages.
const JSONValue& clientCapabilities();
// The params with the "_meta" block of the newer protocol era added.
JSONValue::Object withMeta(JSONValue::Object params, const QString& protocolVersion, const std::optional<QString>& progressToken);
// "MCP-Protocol-Version", "Mcp-Method" and, with a name, "Mcp-Name".
MCPHeaderFields eraHeaders(const QString& method, const std::optional<QString>& name, const QString& protocolVersion);
// The answer object for the request id in a body (one value or a batch), or none.
std::optional<JSONValue> answer(const JSONValue& body, std::optional<qint64> id);

} // namespace MCPMessagePieces
} // namespace duzudevi
