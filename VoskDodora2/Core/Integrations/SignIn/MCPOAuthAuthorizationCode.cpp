/*
 * Turns the address an OAuth sign-in came back on into its authorization code, or throws. The
 * answer is compared with the pending request first, so that neither an error text nor a code is
 * taken from an answer that belongs to another server or another request.
 */
#include "Core/Integrations/SignIn/MCPOAuthAuthorizationCode.h"

#include "Foundation/HttpAddress.h"
#include "MCP/OAuth/MCPOAuthError.h"

namespace vosk::MCPOAuth {

namespace {

using duzudevi::HttpAddress::firstQueryValue;
using duzudevi::MCPOAuthError;

// An answer from another server (a mix-up) is refused before anything else.
void checkIssuer(const QUrl& answer, const duzudevi::AuthorizationServerMetadata& server)
{
    const std::optional<QString> iss = firstQueryValue(answer, QStringLiteral("iss"));
    // With an "iss" item the two texts must match exactly, so a trailing slash alone is a
    // mismatch. Without one the answer passes only if the server's metadata did not announce the
    // item.
    if (iss ? *iss != server.issuer : server.authorizationResponseIssParameterSupported)
        throw MCPOAuthError::issuerMismatch();
}

} // namespace

QString authorizationCode(const QUrl& answer, const duzudevi::PendingAuthorization& pending)
{
    checkIssuer(answer, pending.discovery.server);
    // A missing state is an empty optional, which equals no text, so it is refused as well.
    if (firstQueryValue(answer, QStringLiteral("state")) != pending.state)
        throw MCPOAuthError::stateMismatch();
    if (const std::optional<QString> error = firstQueryValue(answer, QStringLiteral("error"))) {
        const std::optional<QString> description = firstQueryValue(answer, QStringLiteral("error_description"));
        throw MCPOAuthError::authorizationDenied(description ? *error + QStringLiteral(": ") + *description : *error);
    }
    const std::optional<QString> code = firstQueryValue(answer, QStringLiteral("code"));
    if (!code || code->isEmpty())
        throw MCPOAuthError::invalidResponse(QStringLiteral("The sign-in came back with no code."));
    return *code;
}

} // namespace vosk::MCPOAuth
