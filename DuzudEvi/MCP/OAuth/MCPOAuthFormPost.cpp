/*
 * Builds the one request shape shared by the callers that post a form with client authentication;
 * sending it is left to them.
 */
#include "MCP/OAuth/MCPOAuthFormPost.h"

#include "MCP/OAuth/MCPOAuthClientAuthentication.h"

#include <chrono>

namespace duzudevi::MCPOAuth {

HttpRequest formPost(const QUrl& endpoint, Form form, const OAuthClientCredentials& client)
{
    using namespace std::chrono_literals;
    HttpRequest request;
    request.url = endpoint;
    request.method = QByteArrayLiteral("POST");
    request.setHeader("Content-Type", "application/x-www-form-urlencoded");
    request.idleTimeout = 60s;
    request.totalTimeout = 60s;
    request.maximumBodyBytes = 1024 * 1024;
    request.followsRedirects = false;
    request.usesCookies = false;
    // Must come before the body is made: the form handed over here is the one formBody writes, so
    // a field added to it is sent.
    authenticateClient(request, form, client);
    request.body = formBody(form);
    return request;
}

} // namespace duzudevi::MCPOAuth
