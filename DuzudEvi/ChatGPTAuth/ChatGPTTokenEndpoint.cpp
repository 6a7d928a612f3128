/*
 * Builds, sends and reads the requests that carry sign-in secrets. JSON and form requests start
 * from the same headers and both go out through postCredentials, which checks the address and sets
 * the method and time-outs. Answers come back with any status, so callers test for success first,
 * then pass the body to parseTokenResponse or to the error readers. The error readers do not throw
 * on an unreadable body: one gives none, the other falls back to the status.
 */
#include "ChatGPTAuth/ChatGPTTokenEndpoint.h"

#include "ChatGPTAuth/ChatGPTAuth.h"
#include "ChatGPTAuth/ChatGPTAuthConfiguration.h"
#include "ChatGPTAuth/ChatGPTAuthError.h"
#include "Foundation/HttpAddress.h"
#include "Foundation/HttpClient.h"
#include "Json/JsonDecodeError.h"
#include "Json/JsonReader.h"
#include "Json/JsonText.h"
#include "Json/UntypedJson.h"
#include "Logging/SecretValues.h"

namespace duzudevi::ChatGPTAuth {

namespace {

HttpRequest tokenEndpointRequest(const QUrl& url, const QByteArray& contentType, const QByteArray& body)
{
    HttpRequest request;
    request.url = url;
    request.setHeader("Content-Type", contentType);
    request.setHeader("Accept", "application/json");
    request.body = body;
    return request;
}

} // namespace

std::optional<QString> errorCode(const QByteArray& body)
{
    const std::optional<Json> object = JsonText::parseObject(body);
    if (!object)
        return std::nullopt;
    if (auto code = UntypedJson::stringMember(*object, "error"))
        return code;
    // With an "error" object holding code "a" and a top-level "code" of "b", the answer is "a";
    // "b" is used when the object has no such text.
    const auto error = object->find("error");
    if (error != object->end() && error->is_object()) {
        if (auto code = UntypedJson::stringMember(*error, "code"))
            return code;
    }
    return UntypedJson::stringMember(*object, "code");
}

QCoro::Task<HttpResponse> postJSON(QUrl url, FormFields fields, CancellationToken cancellation)
{
    // Starts as an object so that an empty field list is sent as {} and not as null.
    Json object = Json::object();
    for (const auto& [name, value] : fields)
        object[name.toStdString()] = value;
    HttpRequest request = tokenEndpointRequest(url, "application/json", JsonText::compact(object));
    request.setHeader("User-Agent", userAgent().toUtf8());
    return postCredentials(std::move(request), std::move(cancellation));
}

QCoro::Task<HttpResponse> postCredentials(HttpRequest request, CancellationToken cancellation)
{
    // Checked before a client exists, so a refused request never reaches the network. As this is a
    // coroutine, the error reaches the caller when the task is awaited.
    if (!HttpAddress::mayCarryCredentials(request.url)) {
        throw AuthError::failed(QStringLiteral("ChatGPT sign-in will not send credentials to %1: it is not a secure (https) address.")
                                    .arg(HttpAddress::forLog(request.url)));
    }
    request.method = QByteArrayLiteral("POST");
    const std::chrono::milliseconds timeout = configuration().requestTimeout;
    // The idle limit alone would let an answer that trickles in run on without end; the total
    // limit bounds the whole exchange.
    request.idleTimeout = timeout;
    request.totalTimeout = timeout;
    HttpClient client;
    co_return co_await client.send(std::move(request), std::move(cancellation));
}

QString errorMessage(const QByteArray& body, int status)
{
    if (const std::optional<Json> object = JsonText::parseObject(body)) {
        // The message inside an "error" object is the most specific text, so it goes before the
        // top-level members.
        const auto error = object->find("error");
        if (error != object->end() && error->is_object()) {
            if (auto message = UntypedJson::nonEmptyStringMember(*error, "message"))
                return *message;
        }
        // The description comes before the bare code: "invalid_grant" with the description "Code
        // expired" shows "Code expired". An "error" that is an object is not text, so the search
        // moves on to "detail".
        for (const char* key : {"error_description", "error", "detail"}) {
            if (auto message = UntypedJson::nonEmptyStringMember(*object, key))
                return *message;
        }
    }
    return QStringLiteral("HTTP %1").arg(status);
}

TokenResponse parseTokenResponse(const QByteArray& body)
{
    const std::optional<Json> object = JsonText::parseObject(body);
    const std::optional<QString> accessToken =
        object ? UntypedJson::nonEmptyStringMember(*object, "access_token") : std::nullopt;
    // Past this check the object is known to exist, which the reads below rely on.
    if (!accessToken)
        throw AuthError::failed(QStringLiteral("ChatGPT sign-in returned no access token."));

    TokenResponse response;
    response.accessToken = *accessToken;
    // Left as none when absent, which lets makeStoredTokens carry over the previous value during a
    // refresh.
    response.idToken = UntypedJson::stringMember(*object, "id_token");
    response.refreshToken = UntypedJson::stringMember(*object, "refresh_token");
    // Registered as secrets before the response is handed on, so the log can recognise them from
    // the start.
    SecretValues::remember(response.accessToken);
    SecretValues::remember(response.idToken.value_or(QString()));
    SecretValues::remember(response.refreshToken.value_or(QString()));
    const auto expiresIn = object->find("expires_in");
    if (expiresIn != object->end() && expiresIn->is_number())
        response.expiresIn = JsonValueReader(*expiresIn).asNumber();
    return response;
}

QByteArray formBody(const FormFields& fields)
{
    QByteArrayList pairs;
    // The value "a+b=c" is sent as "a%2Bb%3Dc", and a space becomes "%20".
    for (const auto& [name, value] : fields)
        pairs.append(QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value));
    return pairs.join('&');
}

QCoro::Task<TokenResponse> exchangeCode(QString code, QString redirectURI, QString codeVerifier,
                                        CancellationToken cancellation)
{
    // The redirect address and the verifier must belong to the same sign-in attempt as the code,
    // so they are passed in together.
    const FormFields fields{
        {QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
        {QStringLiteral("code"), code},
        {QStringLiteral("redirect_uri"), redirectURI},
        {QStringLiteral("client_id"), clientID()},
        {QStringLiteral("code_verifier"), codeVerifier},
    };
    HttpRequest request = tokenEndpointRequest(issuerURL(QStringLiteral("oauth/token")),
                                               "application/x-www-form-urlencoded", formBody(fields));
    const HttpResponse answer = co_await postCredentials(std::move(request), cancellation);
    if (!answer.isSuccess())
        throw AuthError::failed(QStringLiteral("ChatGPT sign-in failed: ") + errorMessage(answer.body, answer.status));
    co_return parseTokenResponse(answer.body);
}

} // namespace duzudevi::ChatGPTAuth
