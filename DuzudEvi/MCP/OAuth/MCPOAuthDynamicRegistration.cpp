/*
 * Gets this application a client id at an authorization server that it has no fixed registration
 * with. storedRegistration looks in the keyring first and unlocks the entry if needed;
 * registerClient posts a JSON description of the application and turns the answer into a
 * registration or a thrown refusal. concernsRedirect then lets a caller tell whether another
 * redirect could help. Nothing here writes the new registration to the keyring, so keeping it is
 * up to the caller.
 */
#include "MCP/OAuth/MCPOAuthDynamicRegistration.h"

#include "Foundation/HttpClient.h"
#include "Foundation/UserFacingError.h"
#include "Integrations/IntegrationSecretStore.h"
#include "Keychain/KeychainManager.h"
#include "MCP/OAuth/MCPOAuthDocumentReading.h"
#include "MCP/OAuth/MCPOAuthKeychain.h"
#include "MCP/OAuth/MCPOAuthSettings.h"

namespace duzudevi::MCPOAuth {

namespace {

const QString noClientAuthentication = QStringLiteral("none");

// The one redirect URI sent here is also the one registerClient records, so a sign-in with this
// registration has to use the same redirect.
QByteArray registrationBody(const OAuthRedirect& redirect, const QString& authMethod)
{
    const JSONValue body = JSONValue::object({
        {QStringLiteral("application_type"), QStringLiteral("native")},
        {QStringLiteral("client_name"), QStringLiteral("Tarnwick")},
        {QStringLiteral("grant_types"), JSONValue::array({QStringLiteral("authorization_code"), QStringLiteral("refresh_token")})},
        {QStringLiteral("redirect_uris"), JSONValue::array({redirect.uri()})},
        {QStringLiteral("response_types"), JSONValue::array({QStringLiteral("code")})},
        {QStringLiteral("token_endpoint_auth_method"), authMethod},
    });
    return body.jsonString().toUtf8();
}

// The body's registration goes nowhere but the endpoint: a redirect is
// answered as a refusal, never followed.
HttpRequest registrationRequest(const QUrl& endpoint, QByteArray body)
{
    const std::chrono::milliseconds limit = settings().requestTimeout;
    HttpRequest request;
    request.url = endpoint;
    request.method = QByteArrayLiteral("POST");
    request.setHeader(QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json"));
    request.setHeader(QByteArrayLiteral("Accept"), QByteArrayLiteral("application/json"));
    request.body = std::move(body);
    request.firstByteTimeout = limit;
    request.idleTimeout = limit;
    request.totalTimeout = limit;
    request.followsRedirects = false;
    request.usesCookies = false;
    return request;
}

MCPOAuthRegistrationRefusal registrationRefusal(int status, const std::optional<JSONValue>& document)
{
    // Without a string "error" the status stands in, so a 403 with an HTML page gives "HTTP 403".
    const QString error =
        MCPOAuthDocumentReading::stringMember(document, QStringLiteral("error")).value_or(QStringLiteral("HTTP ") + QString::number(status));
    return MCPOAuthRegistrationRefusal(error, MCPOAuthDocumentReading::stringMember(document, QStringLiteral("error_description")));
}

// The sign-in that asks for the registration writes its tokens next, so
// this one prompt unlocks those writes too.
void unlockIfLocked(const QString& account)
{
    const KeychainManager& keychain = KeychainManager::shared();
    // Any outcome but locked, a missing entry included, raises no prompt; the read that follows
    // deals with it.
    if (keychain.lookup(IntegrationSecretStore::service, account).outcome != KeychainLookup::Outcome::locked)
        return;
    if (const KeychainChange unlocked = keychain.unlockForChange(IntegrationSecretStore::service, account); !unlocked)
        throw UserFacingError(unlocked.failureSentence(), QStringLiteral("keychain_locked"));
}

} // namespace

std::optional<OAuthClientRegistration> storedRegistration(const QString& issuer)
{
    const QString account = registrationAccount(issuer);
    // Has to come before the read, which could not use an entry that is still locked.
    unlockIfLocked(account);
    const StoredRecord<OAuthClientRegistration> stored = storedClientRegistration(account);
    // The record's own issuer is compared as well, character by character: one that differs just
    // by a trailing slash does not match.
    if (!stored.isFound() || stored.record->issuer != issuer)
        return std::nullopt;
    return stored.record;
}

QString registrationAuthMethod(const AuthorizationServerMetadata& server)
{
    // A missing list is treated as ["none"]. With ["client_secret_basic", "client_secret_post"]
    // the result is "client_secret_post"; with ["client_secret_basic"] alone it is that one.
    const QStringList offered = server.tokenEndpointAuthMethodsSupported.value_or(QStringList{noClientAuthentication});
    if (offered.isEmpty() || offered.contains(noClientAuthentication))
        return noClientAuthentication;
    const QString post = QStringLiteral("client_secret_post");
    if (offered.contains(post))
        return post;
    // first() needs a non-empty list, which the earlier return for an empty one ensures.
    return offered.first();
}

QCoro::Task<OAuthClientRegistration> registerClient(QUrl endpoint, AuthorizationServerMetadata server, QString issuer,
                                                    OAuthRedirect redirect, HttpClient* client,
                                                    CancellationToken cancellation)
{
    const QString authMethod = registrationAuthMethod(server);
    HttpRequest request = registrationRequest(endpoint, registrationBody(redirect, authMethod));
    // HttpError is not caught here, so an unreachable server stays distinct from one that refused.
    const HttpResponse response = co_await client->send(std::move(request), cancellation);

    // Parsed before the status is checked, because a refusal carries its "error" and
    // "error_description" in the body.
    const std::optional<JSONValue> document = MCPOAuthDocumentReading::parsedBody(response.body);
    const std::optional<QString> clientID = MCPOAuthDocumentReading::stringMember(document, QStringLiteral("client_id"));
    // A success without a client id is a refusal too: a 201 with an empty object is reported as
    // "HTTP 201".
    if (!response.isSuccess() || !clientID)
        throw registrationRefusal(response.status, document);

    OAuthClientRegistration registration;
    registration.clientID = *clientID;
    // May be absent, in which case authenticateClient sends only the client id.
    registration.clientSecret = MCPOAuthDocumentReading::stringMember(document, QStringLiteral("client_secret"));
    // The server may settle on another method than the one asked for; its answer wins, and the
    // requested one only fills a gap.
    registration.tokenEndpointAuthMethod =
        MCPOAuthDocumentReading::stringMember(document, QStringLiteral("token_endpoint_auth_method")).value_or(authMethod);
    registration.redirectURI = redirect.uri();
    // storedRegistration compares this value when the record is read back.
    registration.issuer = issuer;
    registration.method = OAuthClientRegistration::Method::dynamic;
    co_return registration;
}

bool concernsRedirect(const MCPOAuthRegistrationRefusal& refusal)
{
    const QString& error = refusal.error();
    if (error == QLatin1String("invalid_redirect_uri") || error == QLatin1String("invalid_client_metadata"))
        return true;
    // Other error codes count only if the description mentions a redirect in any letter case, as
    // in "Redirect URI not allowed". A missing description never matches.
    return refusal.description().value_or(QString()).contains(QLatin1String("redirect"), Qt::CaseInsensitive);
}

} // namespace duzudevi::MCPOAuth
