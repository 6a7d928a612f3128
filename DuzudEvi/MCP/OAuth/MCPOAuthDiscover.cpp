/*
 * Runs discovery as a chain in which each step feeds the next: the protected-resource metadata
 * decides the issuer, the issuer leads to the authorization server's metadata, and the result is
 * put together only once that server is known to support PKCE with S256.
 */
#include "MCP/OAuth/MCPOAuthDiscover.h"

#include "MCP/OAuth/MCPOAuthError.h"
#include "MCP/OAuth/MCPOAuthOrigin.h"
#include "MCP/OAuth/MCPOAuthProtectedResource.h"
#include "MCP/OAuth/MCPOAuthServerMetadata.h"

namespace duzudevi::MCPOAuth {

namespace {

// Only the first authorization server the resource names is ever asked.
QString issuerToAsk(const QUrl& serverURL, const std::optional<ProtectedResourceMetadata>& resource)
{
    if (resource) {
        // Published metadata with an empty list is an error; it does not fall back to the server's
        // own origin.
        if (resource->authorizationServers.isEmpty())
            throw MCPOAuthError::untrustedMetadata(QStringLiteral("it names no authorization server."));
        return resource->authorizationServers.first();
    }
    const std::optional<QString> serverOrigin = origin(serverURL);
    if (!serverOrigin)
        throw MCPOAuthError::noMetadata();
    return *serverOrigin;
}

} // namespace

QCoro::Task<MCPOAuthDiscovery> discover(QUrl serverURL, std::optional<MCPAuthChallenge> challenge, HttpClient* client,
                                        CancellationToken cancellation)
{
    const std::optional<ProtectedResourceMetadata> resource =
        co_await protectedResourceMetadata(serverURL, challenge, client, cancellation);
    const QString issuer = issuerToAsk(serverURL, resource);
    const std::optional<AuthorizationServerMetadata> server =
        co_await authorizationServerMetadata(issuer, client, cancellation);
    if (!server)
        throw MCPOAuthError::noMetadata();
    // A missing list counts as no support, just as a list of only "plain" does.
    if (!server->codeChallengeMethodsSupported
        || !server->codeChallengeMethodsSupported->contains(QStringLiteral("S256")))
        throw MCPOAuthError::noPKCE();

    MCPOAuthDiscovery discovery;
    discovery.resource = resource;
    discovery.server = *server;
    discovery.resourceIndicator = resourceIndicator(serverURL, resource);
    // Nullopt when there was no challenge or it named no scopes.
    discovery.challengedScopes = challenge ? challenge->scopes : std::nullopt;
    co_return discovery;
}

} // namespace duzudevi::MCPOAuth
