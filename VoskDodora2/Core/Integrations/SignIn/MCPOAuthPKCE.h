#pragma once

#include <QString>

// The proof key of a sign-in (PKCE, method S256).
namespace vosk::MCPOAuth {

// 32 bytes of the system's secure random source in base64url without
// padding: 43 characters.
QString codeVerifier();

// The SHA-256 digest of the verifier's UTF-8 bytes in base64url without padding.
QString codeChallenge(const QString& verifier);

} // namespace vosk::MCPOAuth
