#pragma once

#include "MCP/OAuth/PendingAuthorization.h"

#include <QString>
#include <QUrl>

namespace vosk::MCPOAuth {

// The code of the authorization server's answer to the pending request,
// after checking, in this order, "iss" (exactly the issuer; required when
// the server promised it), "state", "error" and "code" (the first item of
// each name counts). Throws MCPOAuthError: issuerMismatch, stateMismatch,
// authorizationDenied, or invalidResponse without a code.
QString authorizationCode(const QUrl& answer, const duzudevi::PendingAuthorization& pending);

} // namespace vosk::MCPOAuth
