#pragma once

#include "Values/JSONValue.h"
#include "MCP/MCPElicitationResponse.h"
#include "MCP/MCPHeaderFields.h"

#include <QString>

#include <optional>

namespace duzudevi {

// The messages the client sends outside its own requests: answers to the
// server's requests and the notice that a request was stopped.
namespace MCPServerMessages {

// "MCP-Protocol-Version" when a version is known and "Mcp-Session-Id" when
// a session id is; the fields of every legacy message and of every answer
// and notice in both eras.
MCPHeaderFields applyHeaders(const std::optional<QString>& protocolVersion,
                             const std::optional<QString>& legacySessionID);

// {"jsonrpc": "2.0", "id": id, "result": {}}.
JSONValue pingAnswer(const JSONValue& id);
// The answer to an "elicitation/create" request.
JSONValue elicitationAnswer(const JSONValue& id, const MCPElicitationResponse& answer);
// Error -32601 "Tarnwick does not support <method>."
JSONValue refusal(const JSONValue& id, const QString& method);
// "notifications/cancelled" for a stopped request.
JSONValue cancellationNotice(qint64 requestID);

} // namespace MCPServerMessages
} // namespace duzudevi
