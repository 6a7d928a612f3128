/*
 * Posts a grant's form to a token endpoint and sorts the reply into a JSON value, a refusal or an
 * invalid response. The body is parsed before the status is judged, because both the success check
 * and the refusal text need it. A body that is not JSON becomes an absent value here, so the
 * status still decides which error is thrown.
 */
#include "MCP/OAuth/MCPOAuthTokenRequest.h"

#include "Foundation/HttpClient.h"
#include "Json/JsonDecodeError.h"
#include "Json/JsonText.h"
#include "MCP/OAuth/MCPOAuthError.h"
#include "MCP/OAuth/MCPOAuthFormPost.h"

namespace duzudevi::MCPOAuth {

namespace {

// The answer's JSON; none when the body is not JSON.
std::optional<JSONValue> answerJson(const QByteArray& body)
{
    try {
        return JSONValue::fromAny(JsonText::parse(body));
    } catch (const JsonDecodeError&) {
        return std::nullopt;
    }
}

std::optional<QString> stringMember(const std::optional<JSONValue>& json, const QString& name)
{
    if (!json)
        return std::nullopt;
    const std::optional<JSONValue> member = (*json)[name];
    return member ? member->stringValue() : std::nullopt;
}

// The server's "error" (else "HTTP <status>"), then ": " and its "error_description".
QString refusalText(int status, const std::optional<JSONValue>& json)
{
    // A 400 with error "invalid_grant" and description "expired" gives "invalid_grant: expired"; a
    // 400 whose body is not JSON gives "HTTP 400".
    QString text = stringMember(json, QStringLiteral("error")).value_or(QStringLiteral("HTTP %1").arg(status));
    if (const std::optional<QString> description = stringMember(json, QStringLiteral("error_description")))
        text += QStringLiteral(": ") + *description;
    return text;
}

} // namespace

QCoro::Task<JSONValue> tokenRequest(QUrl tokenEndpoint, Form form, OAuthClientCredentials client, HttpClient* session,
                                    CancellationToken cancellation)
{
    HttpRequest request = formPost(tokenEndpoint, std::move(form), client);
    request.setHeader("Accept", "application/json");
    const HttpResponse response = co_await session->send(std::move(request), cancellation);

    const std::optional<JSONValue> json = answerJson(response.body);
    // A 2xx without a string access_token falls through to invalidResponse, so readTokenAnswer
    // gets a real token from a value returned here.
    if (response.isSuccess() && json && stringMember(json, QStringLiteral("access_token")))
        co_return *json;
    if (response.status >= 400 && response.status <= 499)
        throw MCPOAuthError::tokenRefused(refusalText(response.status, json));
    throw MCPOAuthError::invalidResponse(QStringLiteral("The token endpoint answered %1.").arg(response.status));
}

} // namespace duzudevi::MCPOAuth
