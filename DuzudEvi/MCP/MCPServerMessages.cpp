/*
 * Builds message bodies and header fields as plain values and sends nothing itself. The answers
 * share one envelope and differ in the member they fill; the cancellation notice is built apart,
 * as it answers no request.
 */
#include "MCP/MCPServerMessages.h"

namespace duzudevi::MCPServerMessages {

namespace {

// The member is "result" or "error"; the id goes back as received, since the server matches the
// answer by it.
JSONValue response(const JSONValue& id, const QString& member, JSONValue value)
{
    return JSONValue::object({
        {QStringLiteral("jsonrpc"), "2.0"},
        {QStringLiteral("id"), id},
        {member, std::move(value)},
    });
}

} // namespace

MCPHeaderFields applyHeaders(const std::optional<QString>& protocolVersion,
                             const std::optional<QString>& legacySessionID)
{
    // With neither value known the set stays empty.
    MCPHeaderFields fields;
    if (protocolVersion)
        fields[QStringLiteral("MCP-Protocol-Version")] = *protocolVersion;
    if (legacySessionID)
        fields[QStringLiteral("Mcp-Session-Id")] = *legacySessionID;
    return fields;
}

JSONValue pingAnswer(const JSONValue& id)
{
    return response(id, QStringLiteral("result"), JSONValue::Object{});
}

JSONValue elicitationAnswer(const JSONValue& id, const MCPElicitationResponse& answer)
{
    return response(id, QStringLiteral("result"), answer.json());
}

JSONValue refusal(const JSONValue& id, const QString& method)
{
    // The JSON-RPC code for a method that is not found.
    return response(id, QStringLiteral("error"),
                    JSONValue::object({
                        {QStringLiteral("code"), -32601},
                        {QStringLiteral("message"), QStringLiteral("Tarnwick does not support ") + method + u'.'},
                    }));
}

JSONValue cancellationNotice(qint64 requestID)
{
    // Has no top-level id, which would make it a request; the stopped request is named inside
    // params.
    return JSONValue::object({
        {QStringLiteral("jsonrpc"), "2.0"},
        {QStringLiteral("method"), "notifications/cancelled"},
        {QStringLiteral("params"), JSONValue::object({
                                       {QStringLiteral("requestId"), requestID},
                                       {QStringLiteral("reason"), "The user stopped the request."},
                                   })},
    });
}

} // namespace duzudevi::MCPServerMessages
