/*
 * Finds and checks the metadata of an authorization server, starting from its issuer. metadataURLs
 * derives the well-known addresses, authorizationServerMetadata asks them in turn, and
 * readServerDocument turns the first JSON object into a record or throws. The issuer text serves
 * twice: loosely for building addresses, and exactly for comparing with the document.
 */
#include "MCP/OAuth/MCPOAuthServerMetadata.h"

#include "MCP/OAuth/MCPOAuthDocumentReading.h"
#include "MCP/OAuth/MCPOAuthError.h"
#include "MCP/OAuth/MCPOAuthOrigin.h"

namespace duzudevi::MCPOAuth {

namespace {

const QString oauthServerName = QStringLiteral("/.well-known/oauth-authorization-server");
const QString openIDName = QStringLiteral("/.well-known/openid-configuration");

// A member that is missing or has no boolean value counts as false, so a feature is used only when
// the server states it.
bool documentFlag(const JSONValue& document, const QString& key)
{
    const std::optional<JSONValue> member = document[key];
    return member && member->boolValue().value_or(false);
}

AuthorizationServerMetadata readServerDocument(const JSONValue& document, const QString& issuer, const QUrl& candidate)
{
    const std::optional<JSONValue> named = document[QStringLiteral("issuer")];
    // The comparison is exact, so a difference of one trailing "/" is enough to refuse the
    // document. A missing issuer, or one that is no text, is refused too.
    if (!named || named->stringValue() != issuer)
        throw MCPOAuthError::untrustedMetadata(QStringLiteral("the document at ") + candidate.toString(QUrl::FullyEncoded)
                                               + QStringLiteral(" is for another issuer."));
    const std::optional<QUrl> authorizationEndpoint =
        MCPOAuthDocumentReading::httpsURL(document, QStringLiteral("authorization_endpoint"));
    const std::optional<QUrl> tokenEndpoint = MCPOAuthDocumentReading::httpsURL(document, QStringLiteral("token_endpoint"));
    // A sign-in needs both endpoints, the first to get a code and the second to exchange it, so a
    // document lacking either is of no use.
    if (!authorizationEndpoint || !tokenEndpoint)
        throw MCPOAuthError::untrustedMetadata(QStringLiteral("its endpoints are missing or not https."));

    AuthorizationServerMetadata metadata;
    metadata.issuer = issuer;
    metadata.authorizationEndpoint = *authorizationEndpoint;
    metadata.tokenEndpoint = *tokenEndpoint;
    // This endpoint and the next may be none without the document being refused.
    // registrationChoice then passes over dynamic registration, and revoke sends nothing for
    // tokens that have no revocation endpoint.
    metadata.registrationEndpoint = MCPOAuthDocumentReading::httpsURL(document, QStringLiteral("registration_endpoint"));
    metadata.revocationEndpoint = MCPOAuthDocumentReading::httpsURL(document, QStringLiteral("revocation_endpoint"));
    metadata.scopesSupported = MCPOAuthDocumentReading::stringElements(document, QStringLiteral("scopes_supported"));
    metadata.codeChallengeMethodsSupported =
        MCPOAuthDocumentReading::stringElements(document, QStringLiteral("code_challenge_methods_supported"));
    metadata.tokenEndpointAuthMethodsSupported =
        MCPOAuthDocumentReading::stringElements(document, QStringLiteral("token_endpoint_auth_methods_supported"));
    metadata.clientIDMetadataDocumentSupported = documentFlag(document, QStringLiteral("client_id_metadata_document_supported"));
    metadata.authorizationResponseIssParameterSupported =
        documentFlag(document, QStringLiteral("authorization_response_iss_parameter_supported"));
    return metadata;
}

} // namespace

QList<QUrl> metadataURLs(const QString& issuer)
{
    const QUrl url(issuer, QUrl::StrictMode);
    // With no candidates the search loop does not run, so such an issuer ends as none without a
    // request.
    if (!url.isValid() || url.scheme().toLower() != QLatin1String("https"))
        return {};
    const std::optional<QString> issuerOrigin = origin(url);
    if (!issuerOrigin)
        return {};
    // An issuer path of "/" becomes empty here and is treated as no path; "/tenant/" gives the
    // same addresses as "/tenant".
    const QString path = MCPOAuthDocumentReading::withoutTrailingSlashes(url.path(QUrl::FullyEncoded));
    if (path.isEmpty())
        return MCPOAuthDocumentReading::parsedURLs({*issuerOrigin + oauthServerName, *issuerOrigin + openIDName});
    // For "/tenant" the paths are "/.well-known/oauth-authorization-server/tenant",
    // "/.well-known/openid-configuration/tenant" and "/tenant/.well-known/openid-configuration".
    // OAuth puts the well-known name before the issuer's path and OpenID Connect Discovery after
    // it, hence the third form.
    return MCPOAuthDocumentReading::parsedURLs(
        {*issuerOrigin + oauthServerName + path, *issuerOrigin + openIDName + path, *issuerOrigin + path + openIDName});
}

QCoro::Task<std::optional<AuthorizationServerMetadata>> authorizationServerMetadata(QString issuer, HttpClient* client,
                                                                                     CancellationToken cancellation)
{
    const QList<QUrl> candidates = metadataURLs(issuer);
    for (const QUrl& candidate : candidates) {
        const std::optional<JSONValue> document =
            co_await MCPOAuthDocumentReading::fetchObject(candidate, client, cancellation);
        // Later addresses are asked only while no document was found; one that fails the checks
        // throws and ends the search.
        if (document)
            co_return readServerDocument(*document, issuer, candidate);
    }
    co_return std::nullopt;
}

} // namespace duzudevi::MCPOAuth
