#pragma once

#include "Foundation/CancellationToken.h"
#include "MCP/OAuth/AuthorizationServerMetadata.h"
#include "MCP/OAuth/MCPOAuthRegistrationRefusal.h"
#include "MCP/OAuth/OAuthClientRegistration.h"
#include "MCP/OAuth/OAuthRedirect.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <optional>

namespace duzudevi {

class HttpClient;

namespace MCPOAuth {

// The registration kept for the issuer ("client." + issuer) when it is for
// exactly that issuer; none when nothing readable is kept. One the keyring
// keeps locked is unlocked first (its prompt shows once, and this blocks
// until the person answers it), since registering anew would leave another
// client at the server; a dismissed prompt throws UserFacingError.
std::optional<OAuthClientRegistration> storedRegistration(const QString& issuer);

// Registers this application at the endpoint for the redirect (dynamic
// client registration), asking for the token endpoint authentication the
// server's list suggests. Follows no redirect. Gives a registration of the
// method dynamic; throws MCPOAuthRegistrationRefusal for any answer but a 2xx
// JSON object with a string "client_id", HttpError when the server cannot be
// reached and CancelledError once cancelled. Stores nothing. The client must
// outlive the call. Not named register, which C++ reserves.
QCoro::Task<OAuthClientRegistration> registerClient(QUrl endpoint, AuthorizationServerMetadata server, QString issuer,
                                                    OAuthRedirect redirect, HttpClient* client,
                                                    CancellationToken cancellation = {});

// The token endpoint authentication to ask for: "none" when the server
// lists it or lists nothing, else "client_secret_post" when listed, else
// the first listed.
QString registrationAuthMethod(const AuthorizationServerMetadata& server);

// Whether a refusal is about the redirect URI, so that one more registration
// with a loopback redirect is worth a try.
bool concernsRedirect(const MCPOAuthRegistrationRefusal& refusal);

} // namespace MCPOAuth
} // namespace duzudevi
