/*
 * Builds the JSON and header parts of outgoing MCP messages and picks the answer to a request out
 * of a received body. Nothing here changes between calls, so the functions can be used in any
 * order. withMeta prepares the params that requestMessage then wraps, and eraHeaders gives the
 * protocol version and method as header fields. On the way back, answer compares ids with the
 * number that requestMessage sent.
 */
#include "MCP/MCPMessagePieces.h"

#include "MCP/MCPParameterHeaders.h"

#include <QCoreApplication>

namespace duzudevi::MCPMessagePieces {

namespace {

// A server may send the id back as a number or as text: for id 7, 7, 7.0 and "7" match, but "07"
// does not, since the text is compared with the plain decimal form.
bool idMatches(const JSONValue& candidate, qint64 id)
{
    // intValue takes integers and whole doubles below 2^53 alike.
    if (const auto number = candidate.intValue())
        return *number == id;
    if (const auto text = candidate.stringValue())
        return *text == QString::number(id);
    return false;
}

bool isAnswerFor(const JSONValue& element, qint64 id)
{
    const JSONValue::Object* members = element.objectValue();
    // A result or error is required because the server numbers its own requests too, and one of
    // them may carry the same id as ours.
    if (!members || (!members->contains(QStringLiteral("result")) && !members->contains(QStringLiteral("error"))))
        return false;
    const auto found = members->find(QStringLiteral("id"));
    return found != members->end() && idMatches(found->second, id);
}

} // namespace

JSONValue requestMessage(qint64 id, const QString& method, const std::optional<JSONValue>& params)
{
    JSONValue::Object message{
        {QStringLiteral("jsonrpc"), "2.0"},
        {QStringLiteral("id"), id},
        {QStringLiteral("method"), method},
    };
    // Without params the member is left out altogether, not sent as null.
    if (params)
        message.emplace(QStringLiteral("params"), *params);
    return JSONValue(std::move(message));
}

JSONValue clientInfo()
{
    const QString version = QCoreApplication::applicationVersion();
    return JSONValue::object({
        {QStringLiteral("name"), "Tarnwick"},
        {QStringLiteral("version"), version.isEmpty() ? QStringLiteral("1.0") : version},
    });
}

const JSONValue& clientCapabilities()
{
    // Built on the first call and shared from then on, so the returned reference stays valid until
    // the program ends.
    static const JSONValue capabilities = JSONValue::object({
        {QStringLiteral("elicitation"), JSONValue::object({
                                            {QStringLiteral("form"), JSONValue::Object{}},
                                            {QStringLiteral("url"), JSONValue::Object{}},
                                        })},
        {QStringLiteral("extensions"),
         JSONValue::object({
             {QStringLiteral("io.modelcontextprotocol/ui"),
              JSONValue::object({{QStringLiteral("mimeTypes"), JSONValue::array({"text/html;profile=mcp-app"})}})},
         })},
    });
    return capabilities;
}

JSONValue::Object withMeta(JSONValue::Object params, const QString& protocolVersion,
                           const std::optional<QString>& progressToken)
{
    // Members already in "_meta" are kept unless they have one of the names set below; a "_meta"
    // that is not an object is replaced. Without a progressToken argument, a token already there
    // stays.
    JSONValue::Object meta;
    const auto existing = params.find(QStringLiteral("_meta"));
    if (existing != params.end() && existing->second.objectValue())
        meta = *existing->second.objectValue();
    meta[QStringLiteral("io.modelcontextprotocol/protocolVersion")] = protocolVersion;
    meta[QStringLiteral("io.modelcontextprotocol/clientInfo")] = clientInfo();
    meta[QStringLiteral("io.modelcontextprotocol/clientCapabilities")] = clientCapabilities();
    if (progressToken)
        meta[QStringLiteral("progressToken")] = *progressToken;
    params[QStringLiteral("_meta")] = JSONValue(std::move(meta));
    return params;
}

MCPHeaderFields eraHeaders(const QString& method, const std::optional<QString>& name, const QString& protocolVersion)
{
    MCPHeaderFields fields{
        {QStringLiteral("MCP-Protocol-Version"), protocolVersion},
        {QStringLiteral("Mcp-Method"), method},
    };
    // The name may hold characters a header cannot carry, so it is encoded when needed:
    // "get_weather" goes as it is, a name with an accented letter as base64.
    if (name)
        fields[QStringLiteral("Mcp-Name")] = MCPParameterHeaders::encodedValue(*name);
    return fields;
}

std::optional<JSONValue> answer(const JSONValue& body, std::optional<qint64> id)
{
    // A message sent without an id expects no answer, so nothing in the body can match.
    if (!id)
        return std::nullopt;
    if (const JSONValue::Array* batch = body.arrayValue()) {
        for (const JSONValue& element : *batch) {
            // The first matching element wins; later ones with the same id are not looked at.
            if (isAnswerFor(element, *id))
                return element;
        }
        return std::nullopt;
    }
    if (isAnswerFor(body, *id))
        return body;
    return std::nullopt;
}

} // namespace duzudevi::MCPMessagePieces
