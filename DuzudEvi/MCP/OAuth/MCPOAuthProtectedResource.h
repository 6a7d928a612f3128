#pragma once

#include "Foundation/CancellationToken.h"
#include "MCP/MCPAuthChallenge.h"
#include "MCP/OAuth/ProtectedResourceMetadata.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace duzudevi {

class HttpClient;

namespace MCPOAuth {

// Where a server's protected-resource metadata may be, in the order they are
// asked: the address with the server's path inserted after the well-known
// name (for a server with a path), then the one at the origin's root.
QList<QUrl> resourceMetadataURLs(const QUrl& serverURL);

// Whether a resource identifier names the server: the same origin, and a
// path that is the server's path or one of its parents ("/mcp" names "/mcp"
// and "/mcp/tools", not "/mcpx").
bool resourceMatches(const QString& resource, const QUrl& serverURL);

// The server's protected-resource metadata: the challenge's https address
// first, then resourceMetadataURLs. A candidate that cannot be reached or
// gives no JSON object is passed over; the first that does decides. None
// when every candidate was passed over. Throws MCPOAuthError
// (untrustedMetadata) when the document names a resource other than this
// server, and CancelledError once cancelled. The client must outlive the call.
QCoro::Task<std::optional<ProtectedResourceMetadata>> protectedResourceMetadata(
    QUrl serverURL, std::optional<MCPAuthChallenge> challenge, HttpClient* client, CancellationToken cancellation = {});

// The "resource" value of the server's authorization and token requests:
// the document's resource when it names this server, else the server URL
// with scheme and host in lower case, no fragment and no trailing "/".
QString resourceIndicator(const QUrl& serverURL, const std::optional<ProtectedResourceMetadata>& resource);

} // namespace MCPOAuth
} // namespace duzudevi
