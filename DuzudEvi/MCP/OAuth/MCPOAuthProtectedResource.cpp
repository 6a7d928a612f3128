/*
 * Finds and reads the document in which an MCP server names its authorization servers, and derives
 * the resource value for later requests. The search asks the candidate addresses one after another
 * and stops at the first JSON object. resourceMatches is the common test: it decides whether that
 * document is accepted, and again whether its resource may be used as the indicator.
 */
#include "MCP/OAuth/MCPOAuthProtectedResource.h"

#include "MCP/OAuth/MCPOAuthDocumentReading.h"
#include "MCP/OAuth/MCPOAuthError.h"
#include "MCP/OAuth/MCPOAuthOrigin.h"

namespace duzudevi::MCPOAuth {

namespace {

const QString wellKnownResourcePath = QStringLiteral("/.well-known/oauth-protected-resource");

QList<QUrl> resourceCandidates(const QUrl& serverURL, const std::optional<MCPAuthChallenge>& challenge)
{
    QList<QUrl> candidates;
    // A challenge address with another scheme is dropped without an error; the addresses derived
    // from the server's URL are asked all the same.
    if (challenge && challenge->resourceMetadata
        && challenge->resourceMetadata->scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0)
        candidates.append(*challenge->resourceMetadata);
    candidates.append(resourceMetadataURLs(serverURL));
    return candidates;
}

ProtectedResourceMetadata readResourceDocument(const JSONValue& document, const QUrl& serverURL)
{
    ProtectedResourceMetadata metadata;
    // A missing list of authorization servers becomes an empty one, while missing scopes stay
    // none, so "not published" remains visible to requestedScopes.
    metadata.authorizationServers =
        MCPOAuthDocumentReading::stringElements(document, QStringLiteral("authorization_servers")).value_or(QStringList());
    const std::optional<JSONValue> resource = document[QStringLiteral("resource")];
    metadata.resource = resource ? resource->stringValue() : std::nullopt;
    metadata.scopesSupported = MCPOAuthDocumentReading::stringElements(document, QStringLiteral("scopes_supported"));
    if (metadata.resource && !resourceMatches(*metadata.resource, serverURL))
        throw MCPOAuthError::untrustedMetadata(QStringLiteral("it is for ") + *metadata.resource + QStringLiteral(", not ")
                                               + serverURL.toString(QUrl::FullyEncoded) + QStringLiteral("."));
    return metadata;
}

} // namespace

QList<QUrl> resourceMetadataURLs(const QUrl& serverURL)
{
    const std::optional<QString> serverOrigin = origin(serverURL);
    if (!serverOrigin)
        return {};
    const QString path = serverURL.path(QUrl::FullyEncoded);
    const QString atRoot = *serverOrigin + wellKnownResourcePath;
    if (path.isEmpty() || path == QLatin1String("/"))
        return MCPOAuthDocumentReading::parsedURLs({atRoot});
    // For the path "/mcp" this gives "/.well-known/oauth-protected-resource/mcp" and then the same
    // without "/mcp".
    return MCPOAuthDocumentReading::parsedURLs({atRoot + path, atRoot});
}

bool resourceMatches(const QString& resource, const QUrl& serverURL)
{
    const QUrl identifier(resource, QUrl::StrictMode);
    if (!identifier.isValid())
        return false;
    const std::optional<QString> resourceOrigin = origin(identifier);
    const std::optional<QString> serverOrigin = origin(serverURL);
    if (!resourceOrigin || !serverOrigin || *resourceOrigin != *serverOrigin)
        return false;
    const QString resourcePath = MCPOAuthDocumentReading::withoutTrailingSlashes(identifier.path(QUrl::FullyEncoded));
    // A resource without a path, or with "/" alone, names every path at its origin.
    if (resourcePath.isEmpty())
        return true;
    const QString serverPath = serverURL.path(QUrl::FullyEncoded);
    // The added "/" keeps the match on whole segments: "/mcp" plus "/" begins "/mcp/tools" but not
    // "/mcpx". Query and fragment play no part.
    return serverPath == resourcePath || serverPath.startsWith(resourcePath + QLatin1Char('/'));
}

QCoro::Task<std::optional<ProtectedResourceMetadata>> protectedResourceMetadata(
    QUrl serverURL, std::optional<MCPAuthChallenge> challenge, HttpClient* client, CancellationToken cancellation)
{
    const QList<QUrl> candidates = resourceCandidates(serverURL, challenge);
    for (const QUrl& candidate : candidates) {
        const std::optional<JSONValue> document =
            co_await MCPOAuthDocumentReading::fetchObject(candidate, client, cancellation);
        // The first document ends the search even when reading it throws: a document for another
        // resource is an error, not a reason to ask the next address.
        if (document)
            co_return readResourceDocument(*document, serverURL);
    }
    co_return std::nullopt;
}

QString resourceIndicator(const QUrl& serverURL, const std::optional<ProtectedResourceMetadata>& resource)
{
    // Returned as published, with no change of case or trailing "/", so the indicator is the very
    // text the document gave.
    if (resource && resource->resource && resourceMatches(*resource->resource, serverURL))
        return *resource->resource;
    QUrl canonical = serverURL.adjusted(QUrl::RemoveFragment);
    canonical.setScheme(canonical.scheme().toLower());
    canonical.setHost(canonical.host().toLower());
    const QString text = canonical.isValid() ? canonical.toString(QUrl::FullyEncoded) : serverURL.toString(QUrl::FullyEncoded);
    return MCPOAuthDocumentReading::withoutTrailingSlashes(text);
}

} // namespace duzudevi::MCPOAuth
