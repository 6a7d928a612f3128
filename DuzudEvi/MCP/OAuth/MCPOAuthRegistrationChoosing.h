#pragma once

#include "MCP/OAuth/AuthorizationServerMetadata.h"
#include "MCP/OAuth/MCPOAuthRegistrationChoice.h"
#include "MCP/OAuth/OAuthClientRegistration.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace duzudevi::MCPOAuth {

// The client ID metadata document address of the settings when it is
// usable: not blank, an URL, exactly "https", with a path other than "/".
std::optional<QUrl> clientMetadataDocumentURL();

// How to be known to the server, first match wins: the entered registration;
// the metadata document when the server accepts one and the build has it;
// dynamic registration at the server's endpoint; else needsClientID.
MCPOAuthRegistrationChoice registrationChoice(const AuthorizationServerMetadata& server,
                                              const std::optional<OAuthClientRegistration>& entered);

// The registration of a client id the person entered, with the secret kept
// in the keychain as "client-secret." + the integration's id (if any), and
// the custom-scheme redirect. Never stored.
OAuthClientRegistration enteredRegistration(const QString& clientID, const QString& integrationID,
                                            const AuthorizationServerMetadata& server);

} // namespace duzudevi::MCPOAuth
