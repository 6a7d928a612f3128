#pragma once

#include "MCP/OAuth/MCPOAuthDiscovery.h"

#include <QStringList>

#include <optional>

namespace duzudevi::MCPOAuth {

// The scopes a sign-in asks for, each once, in first-seen order, empty ones
// left out: the integration's known scopes; then the entered scopes with the
// challenge's, or else the challenge's, or else the resource's published
// ones; and "offline_access" when the authorization server offers it.
QStringList requestedScopes(const MCPOAuthDiscovery& discovery, const QStringList& baseScopes,
                            const std::optional<QStringList>& enteredScopes);

} // namespace duzudevi::MCPOAuth
