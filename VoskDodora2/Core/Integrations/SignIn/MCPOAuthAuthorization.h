#pragma once

#include "Core/Integrations/SignIn/MCPOAuthAuthorizationOutcome.h"
#include "Core/Integrations/SignIn/MCPOAuthSignInServices.h"
#include "Core/Integrations/SignIn/MCPOAuthWebSession.h"

#include "Foundation/CancellationToken.h"
#include "MCP/OAuth/MCPOAuthDiscovery.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace vosk::MCPOAuth {

inline const QString loopbackCallbackPath = QStringLiteral("/callback");

// One sign-in of an integration at the discovered authorization server: the
// scopes to ask for, the client (entered, the metadata document, or a
// dynamic registration kept per issuer, registered again with a loopback
// redirect when the server refuses the custom scheme's), the page opened
// through the web session, its answer taken from a "tarnwick://mcp-oauth"
// link offered to the pending browser sign-in or from a loopback listener on
// 127.0.0.1 and ::1 (only an answer carrying this request's state counts:
// any page or program can send one), the answer checked, the code exchanged
// and the tokens kept under "oauth." + the integration's id.
//
// None when the person gave up in the waiting window, a newer browser
// sign-in replaced this one, or the token was cancelled while the page was
// open. Throws MCPOAuthError (needsClientID, registrationRefused, the
// answer's checks, signInNotKept when the keychain would not take the
// tokens), the listener's error when no port of its list is free,
// BrowserSignInError::pageNotOpened, the token request's errors and
// transport errors unchanged, and CancelledError when the token was
// cancelled during a request. A listener is stopped however the sign-in
// ends. The answer's address is never logged. GUI thread; the session and
// the token refresher must be alive when it starts.
QCoro::Task<std::optional<MCPOAuthAuthorizationOutcome>>
runAuthorization(QString integrationID, duzudevi::MCPOAuthDiscovery discovery, QStringList knownScopes,
                 std::optional<QString> enteredClientID, std::optional<QStringList> enteredScopes,
                 std::shared_ptr<MCPOAuthWebSession> page, MCPOAuthSignInServices services,
                 duzudevi::CancellationToken cancellation = {});

} // namespace vosk::MCPOAuth
