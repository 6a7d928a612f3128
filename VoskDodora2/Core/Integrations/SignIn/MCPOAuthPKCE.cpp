/*
 * Makes the PKCE verifier and its challenge through the shared Pkce helpers, choosing only the
 * number of random bytes.
 */
#include "Core/Integrations/SignIn/MCPOAuthPKCE.h"

#include "Foundation/Pkce.h"

namespace vosk::MCPOAuth {

namespace {

constexpr int verifierBytes = 32;

} // namespace

QString codeVerifier()
{
    return duzudevi::Pkce::randomURLSafeString(verifierBytes);
}

QString codeChallenge(const QString& verifier)
{
    return duzudevi::Pkce::codeChallenge(verifier);
}

} // namespace vosk::MCPOAuth
