#pragma once

#include "Foundation/CancellationToken.h"
#include "MCP/OAuth/AuthorizationServerMetadata.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace duzudevi {

class HttpClient;

namespace MCPOAuth {

// Where an https issuer's metadata may be, in the order they are asked: the
// OAuth and OpenID Connect well-known addresses (path-inserted for an issuer
// with a path, then the OpenID Connect one appended to the path). Empty for
// an issuer that is not an https URL.
QList<QUrl> metadataURLs(const QString& issuer);

// The issuer's authorization-server metadata from the first candidate of
// metadataURLs that answers with a JSON object; none when every candidate
// was passed over. Throws MCPOAuthError (untrustedMetadata) when that
// document is for another issuer or its authorization or token endpoint is
// missing or not https, and CancelledError once cancelled. The client must
// outlive the call.
QCoro::Task<std::optional<AuthorizationServerMetadata>> authorizationServerMetadata(
    QString issuer, HttpClient* client, CancellationToken cancellation = {});

} // namespace MCPOAuth
} // namespace duzudevi
