/*
 * Identifies the client on a form request either by header or by form fields, never by both.
 */
#include "MCP/OAuth/MCPOAuthClientAuthentication.h"

namespace duzudevi::MCPOAuth {

void authenticateClient(HttpRequest& request, Form& form, const OAuthClientCredentials& client)
{
    if (client.clientSecret && client.tokenEndpointAuthMethod == u"client_secret_basic") {
        // RFC 6749 2.3.1: both parts form-encoded before the Base64 step.
        const QString pair = formEncoded(client.clientID) + u':' + formEncoded(*client.clientSecret);
        // Form encoding turns a ":" inside the id into "%3A", so the joining colon stays the only
        // one.
        request.setHeader("Authorization", "Basic " + pair.toUtf8().toBase64());
        return;
    }
    form[QStringLiteral("client_id")] = client.clientID;
    if (client.clientSecret && client.tokenEndpointAuthMethod == u"client_secret_post")
        form[QStringLiteral("client_secret")] = *client.clientSecret;
}

} // namespace duzudevi::MCPOAuth
