/*
 * Builds the errors of the MCP client. Each factory composes the sentence for the person, passes
 * it with its kind to the private constructor, and then stores the parts that kind carries,
 * leaving the other fields at their defaults. The accessors and the comparison rely on that. Apart
 * from the factories, serverMessage picks the server's own words out of a failing answer's body.
 */
#include "MCP/MCPError.h"

#include "Foundation/HttpStatusPhrase.h"

namespace duzudevi {

namespace {

// A new kind needs its code here, else it falls through to the empty text at the end.
QString codeOf(MCPError::Kind kind)
{
    switch (kind) {
    case MCPError::Kind::invalidURL:
        return QStringLiteral("invalid_url");
    case MCPError::Kind::unauthorized:
        return QStringLiteral("unauthorized");
    case MCPError::Kind::insufficientScope:
        return QStringLiteral("insufficient_scope");
    case MCPError::Kind::http:
        return QStringLiteral("http");
    case MCPError::Kind::rpc:
        return QStringLiteral("rpc");
    case MCPError::Kind::unsupportedVersions:
        return QStringLiteral("unsupported_versions");
    case MCPError::Kind::invalidResponse:
        return QStringLiteral("invalid_response");
    case MCPError::Kind::timedOut:
        return QStringLiteral("timed_out");
    case MCPError::Kind::network:
        return QStringLiteral("network");
    case MCPError::Kind::streamEnded:
        return QStringLiteral("stream_ended");
    case MCPError::Kind::inputRequired:
        return QStringLiteral("input_required");
    }
    return {};
}

// Empty text counts as absent, so the search in messageInJson goes on to the next candidate
// instead of stopping at a blank one.
std::optional<QString> nonEmptyString(const std::optional<JSONValue>& value)
{
    if (!value)
        return std::nullopt;
    auto text = value->stringValue();
    if (!text || text->isEmpty())
        return std::nullopt;
    return text;
}

std::optional<QString> messageInJson(const JSONValue& body)
{
    const std::optional<JSONValue> error = body[QStringLiteral("error")];
    const std::optional<JSONValue> errorMessage
        = error ? (*error)[QStringLiteral("message")] : std::optional<JSONValue>();
    // The most specific text comes first and "error" itself last, for servers that put plain text
    // there. {"error": "denied", "error_description": "Token expired"} gives "Token expired",
    // while {"error": "denied"} alone gives "denied".
    for (const auto& candidate : {errorMessage, body[QStringLiteral("error_description")],
                                  body[QStringLiteral("message")], error}) {
        if (auto message = nonEmptyString(candidate))
            return message;
    }
    return std::nullopt;
}

} // namespace

MCPError::MCPError(Kind kind, const QString& description)
    : UserFacingError(description, codeOf(kind))
    , m_kind(kind)
{
}

MCPError MCPError::invalidURL(const QString& address)
{
    // The sentence includes the address, while text() gives the address alone.
    MCPError error(Kind::invalidURL, address + QStringLiteral(" is not an https address."));
    error.m_text = address;
    return error;
}

MCPError MCPError::unauthorized(std::optional<MCPAuthChallenge> challenge)
{
    MCPError error(Kind::unauthorized, QStringLiteral("The server needs you to sign in."));
    error.m_challenge = std::move(challenge);
    return error;
}

MCPError MCPError::insufficientScope(MCPAuthChallenge challenge)
{
    MCPError error(Kind::insufficientScope, QStringLiteral("The sign-in does not allow this; sign in again to allow it."));
    error.m_challenge = std::move(challenge);
    return error;
}

MCPError MCPError::http(int status, std::optional<QString> message)
{
    // Both places are filled in one arg call, so a percent sign in the phrase is not taken for a
    // place marker.
    const QString answered
        = QStringLiteral("The server answered %1 (%2)").arg(QString::number(status), httpStatusPhrase(status));
    const bool hasText = message && !message->isEmpty();
    // With the message "No such tool" the sentence ends in ": No such tool"; with an absent or
    // empty message it ends in a full stop right after the phrase.
    MCPError error(Kind::http, hasText ? answered + QStringLiteral(": ") + *message : answered + u'.');
    error.m_status = status;
    // m_text is empty both for no message and for an empty one; this flag keeps the two apart for
    // httpMessage and the comparison.
    error.m_hasHttpMessage = message.has_value();
    error.m_text = message.value_or(QString());
    return error;
}

MCPError MCPError::rpc(qint64 code, const QString& message, std::optional<JSONValue> data)
{
    // The message is appended after arg has run, so a "%1" in the server's text stays as it is.
    // Code -32601 with "Method not found" gives "The server answered with an error (-32601):
    // Method not found".
    MCPError error(Kind::rpc, QStringLiteral("The server answered with an error (%1): ").arg(code) + message);
    error.m_rpcCode = code;
    error.m_text = message;
    error.m_rpcData = std::move(data);
    return error;
}

MCPError MCPError::unsupportedVersions(const QStringList& versions)
{
    MCPError error(Kind::unsupportedVersions, QStringLiteral("The server speaks MCP ") + versions.join(QStringLiteral(", "))
                                                  + QStringLiteral(", which Tarnwick does not."));
    error.m_versions = versions;
    return error;
}

MCPError MCPError::invalidResponse(const QString& detail)
{
    MCPError error(Kind::invalidResponse, QStringLiteral("The server's answer could not be read: ") + detail);
    error.m_text = detail;
    return error;
}

MCPError MCPError::timedOut(const QString& sentence)
{
    MCPError error(Kind::timedOut, sentence);
    error.m_text = sentence;
    return error;
}

MCPError MCPError::network(const QString& sentence)
{
    MCPError error(Kind::network, sentence);
    error.m_text = sentence;
    return error;
}

MCPError MCPError::streamEnded()
{
    return MCPError(Kind::streamEnded, QStringLiteral("The connection to the server ended before its answer did."));
}

MCPError MCPError::inputRequired()
{
    return MCPError(Kind::inputRequired, QStringLiteral("The server asked for something Tarnwick does not give servers: "
                                                        "a model's answer, or the project's folders."));
}

std::optional<QString> MCPError::httpMessage() const
{
    // An http error made with an empty message gives empty text here, not none.
    if (m_kind != Kind::http || !m_hasHttpMessage)
        return std::nullopt;
    return m_text;
}

bool MCPError::operator==(const MCPError& other) const
{
    // The sentence is not compared, since each factory derives it from the kind and these fields.
    // A new field that tells two errors apart must be added here.
    return m_kind == other.m_kind && m_text == other.m_text && m_hasHttpMessage == other.m_hasHttpMessage
        && m_challenge == other.m_challenge && m_status == other.m_status && m_rpcCode == other.m_rpcCode
        && m_rpcData == other.m_rpcData && m_versions == other.m_versions;
}

std::optional<QString> MCPError::serverMessage(const std::optional<JSONValue>& parsedBody, const QByteArray& body,
                                               const std::optional<QString>& contentType)
{
    // A parsed body decides alone: when it has no message the result is none, and the raw bytes
    // are not tried as text.
    if (parsedBody)
        return messageInJson(*parsedBody);
    // The prefix test lets parameters through, as in "text/plain; charset=utf-8". Other types,
    // such as an HTML error page, are not quoted to the person.
    if (!contentType || !contentType->toLower().startsWith(QStringLiteral("text/plain")))
        return std::nullopt;
    const QString text = QString::fromUtf8(body).trimmed();
    // A body of nothing but white space counts as no message.
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

} // namespace duzudevi
