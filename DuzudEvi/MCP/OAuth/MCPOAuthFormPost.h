#pragma once

#include "Foundation/HttpRequest.h"
#include "MCP/OAuth/MCPOAuthForm.h"
#include "MCP/OAuth/OAuthClientCredentials.h"

#include <QUrl>

namespace duzudevi::MCPOAuth {

// A form POST to a token or revocation endpoint with the client's
// authentication: 60-second limits, no cookies, and no redirect followed, so
// the form's secrets and the Basic header go to this endpoint alone.
HttpRequest formPost(const QUrl& endpoint, Form form, const OAuthClientCredentials& client);

} // namespace duzudevi::MCPOAuth
