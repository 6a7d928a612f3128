#pragma once

#include "Foundation/HttpRequest.h"
#include "MCP/OAuth/MCPOAuthForm.h"
#include "MCP/OAuth/OAuthClientCredentials.h"

namespace duzudevi::MCPOAuth {

// Puts the client's credentials on a form request (both changed in place):
// without a secret only "client_id" in the form, whatever the method; with
// one, "client_secret_basic" sends an "Authorization: Basic" header of the
// form-encoded id and secret, "client_secret_post" both as form fields, and
// any other method only "client_id" (the secret is not sent).
void authenticateClient(HttpRequest& request, Form& form, const OAuthClientCredentials& client);

} // namespace duzudevi::MCPOAuth
