#pragma once

#include "ChatGPTAuth/LoopbackCallbackServer.h"
#include "Foundation/CancellationToken.h"
#include "MCP/OAuth/AuthorizationServerMetadata.h"
#include "MCP/OAuth/OAuthClientRegistration.h"
#include "MCP/OAuth/OAuthRedirect.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace duzudevi {
class HttpClient;
}

namespace vosk {

// The client a sign-in presents itself as, where its answer comes back, and
// for a loopback redirect the listener already waiting for it.
struct MCPOAuthSignInClient {
    duzudevi::OAuthClientRegistration registration;
    duzudevi::OAuthRedirect redirect;
    // Running for a loopback redirect; none for the custom scheme.
    std::unique_ptr<duzudevi::LoopbackCallbackServer> listener;

    // Settles the client of one sign-in: the entered client id (custom
    // scheme); the metadata document with a listener on the fixed ports; or
    // the dynamic registration kept for the issuer (on its own loopback port
    // again when that can be had), else a new one with the custom scheme,
    // else, when the server refused that redirect, one more with a listener
    // on the fixed ports or any free one. A new registration is kept under
    // "client." + the issuer at once. Throws MCPOAuthError::needsClientID,
    // ::registrationRefused, the listener's error and the request's own.
    static QCoro::Task<MCPOAuthSignInClient> settle(QString integrationID,
                                                    duzudevi::AuthorizationServerMetadata server,
                                                    std::optional<QString> enteredClientID,
                                                    duzudevi::HttpClient* session,
                                                    duzudevi::CancellationToken cancellation);

    // A listener for the redirect on the first free port of the list (0: any).
    static std::unique_ptr<duzudevi::LoopbackCallbackServer> listen(const QList<quint16>& ports);
};

} // namespace vosk
