#pragma once

#include "Foundation/CancellationToken.h"
#include "MCP/MCPAuthChallenge.h"
#include "MCP/OAuth/MCPOAuthDiscovery.h"

#include <QCoroTask>
#include <QUrl>

#include <optional>

namespace duzudevi {

class HttpClient;

namespace MCPOAuth {

// Everything a sign-in at the server needs: its protected-resource metadata
// (when it publishes one), the metadata of the first authorization server it
// names (or of its own origin), the resource indicator and the challenge's
// scopes. Fetches afresh every time and stores nothing. Throws MCPOAuthError
// (untrustedMetadata, noMetadata, noPKCE) and CancelledError once cancelled;
// a server that cannot be reached gives noMetadata. The client must outlive
// the call.
QCoro::Task<MCPOAuthDiscovery> discover(QUrl serverURL, std::optional<MCPAuthChallenge> challenge, HttpClient* client,
                                        CancellationToken cancellation = {});

} // namespace MCPOAuth
} // namespace duzudevi
