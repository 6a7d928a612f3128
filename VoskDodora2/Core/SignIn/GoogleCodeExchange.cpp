/*
 * Trades Google's authorization code for an ID token and reads the claims inside such a token.
 * exchangeCode() builds the form, posts it through VoskTransport and takes the "id_token" from the
 * answer; a refusal or an unusable body is logged and becomes VoskAuthError::invalidResponse. The
 * parsing helpers turn bad input into an empty result instead of throwing, so the decision to fail
 * lies with their caller. claims() decodes a token without checking its signature.
 */
#include "Core/SignIn/GoogleWebSignIn.h"

#include "Core/Backend/BackendConfiguration.h"
#include "Core/Backend/VoskAuthError.h"
#include "Core/Backend/VoskTransport.h"
#include "Configuration/Vidiv.h"
#include "Foundation/HttpClient.h"
#include "Json/JsonReader.h"
#include "Json/JsonText.h"
#include "Logging/SecretValues.h"

namespace vosk::GoogleWebSignIn {

namespace {

using duzudevi::HttpRequest;
using duzudevi::HttpResponse;
using duzudevi::Json;
using duzudevi::JsonObjectReader;

constexpr std::chrono::seconds tokenRequestTimeout{60};
constexpr int identityTokenPieces = 3;

HttpRequest tokenRequest(const QByteArray& form)
{
    HttpRequest request;
    request.url = backendConfiguration().googleTokenEndpoint;
    request.method = QByteArrayLiteral("POST");
    // With both limits equal, the total one still ends an exchange whose bytes keep trickling in
    // and so never goes idle.
    request.idleTimeout = tokenRequestTimeout;
    request.totalTimeout = tokenRequestTimeout;
    request.setHeader("Content-Type", "application/x-www-form-urlencoded");
    request.body = form;
    return request;
}

// The answer's non-empty "id_token"; none for anything else.
std::optional<QString> identityTokenOf(const HttpResponse& answer)
{
    if (!answer.isSuccess())
        return std::nullopt;
    try {
        const Json json = duzudevi::JsonText::parse(answer.body);
        const std::optional<QString> token =
            duzudevi::JsonValueReader(json).asObject().getOptional<QString>("id_token");
        if (token && !token->isEmpty()) {
            // Registered before the token leaves this function, so SecretValues knows it ahead of
            // any later use.
            duzudevi::SecretValues::remember(*token);
            return token;
        }
    } catch (const std::exception&) {
        // Reported below with the status; the parser's words may quote the token.
    }
    return std::nullopt;
}

void logFailedExchange(const HttpResponse& answer)
{
    // Logs the status and the two OAuth error fields, not the body itself, since a body that
    // failed to parse may still hold a token.
    duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::error, QStringLiteral("Google's token exchange failed"),
                                   {{QStringLiteral("action"), QStringLiteral("google_web_sign_in")},
                                    {QStringLiteral("status"), answer.status},
                                    {QStringLiteral("detail"), errorDetail(answer.body)}});
}

std::optional<QString> stringAt(const Json& object, const char* key)
{
    // A value of another type, as in {"error": 400}, counts as absent and does not reach
    // get<std::string>().
    const auto value = object.find(key);
    if (value == object.end() || !value->is_string())
        return std::nullopt;
    return QString::fromStdString(value->get<std::string>());
}

Claims claimsFrom(const JsonObjectReader& payload)
{
    return {payload.getOptional<QString>("email"), payload.getOptional<QString>("name"),
            payload.getOptional<QString>("nonce")};
}

} // namespace

QCoro::Task<QString> exchangeCode(QString code, QString clientID, QString redirectURI, QString codeVerifier)
{
    QList<std::pair<QString, QString>> pairs{{QStringLiteral("code"), code}, {QStringLiteral("client_id"), clientID}};
    // Google's desktop clients are asked for their (public) secret as well.
    const QString clientSecret = backendConfiguration().googleClientSecret;
    // Without a secret the field is left out altogether, not sent empty.
    if (!clientSecret.isEmpty())
        pairs.append({QStringLiteral("client_secret"), clientSecret});
    pairs.append({{QStringLiteral("redirect_uri"), redirectURI},
                  {QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
                  {QStringLiteral("code_verifier"), codeVerifier}});

    duzudevi::HttpClient client;
    // The client lives in this coroutine's frame, so the pointer stays valid until the request
    // ends. Transport errors leave from here unlogged.
    const HttpResponse answer = co_await VoskTransport::data(tokenRequest(formBody(pairs)), &client);
    const std::optional<QString> identityToken = identityTokenOf(answer);
    if (!identityToken) {
        logFailedExchange(answer);
        throw VoskAuthError::invalidResponse();
    }
    co_return *identityToken;
}

QByteArray formBody(const QList<std::pair<QString, QString>>& pairs)
{
    QByteArrayList fields;
    for (const auto& [name, value] : pairs)
        fields.append(name.toUtf8() + '=' + QUrl::toPercentEncoding(value));
    return fields.join('&');
}

QString errorDetail(const QByteArray& body)
{
    const std::optional<Json> object = duzudevi::JsonText::parseObject(body);
    if (!object)
        return {};
    QStringList parts;
    // {"error": "invalid_grant", "error_description": "Bad Request"} gives "invalid_grant: Bad
    // Request"; with one of the two missing, the other stands alone without a colon.
    for (const char* key : {"error", "error_description"})
        if (const std::optional<QString> part = stringAt(*object, key))
            parts.append(*part);
    return parts.join(QStringLiteral(": "));
}

std::optional<Claims> claims(const QString& identityToken)
{
    // Empty parts are dropped before counting, so "a.b.", a token with an empty signature, has two
    // pieces and yields none.
    const QStringList pieces = identityToken.split(u'.', Qt::SkipEmptyParts);
    if (pieces.size() != identityTokenPieces)
        return std::nullopt;
    QString payload = pieces[1];
    // Tokens use the base64url alphabet without padding; this restores the standard form. A
    // payload of 10 characters gets two "=" to reach 12.
    payload.replace(u'-', u'+').replace(u'_', u'/');
    while (payload.size() % 4 != 0)
        payload.append(u'=');
    // Qt's default is to skip illegal characters and decode the rest; aborting makes a damaged
    // payload fail instead of yielding altered bytes.
    const QByteArray::FromBase64Result bytes =
        QByteArray::fromBase64Encoding(payload.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!bytes)
        return std::nullopt;
    try {
        const Json json = duzudevi::JsonText::parse(bytes.decoded);
        return claimsFrom(duzudevi::JsonValueReader(json).asObject());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace vosk::GoogleWebSignIn
