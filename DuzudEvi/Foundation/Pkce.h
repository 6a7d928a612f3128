#pragma once

#include <QString>

namespace duzudevi::Pkce {

// Proof Key for Code Exchange (RFC 7636, method S256), shared by the GitHub
// and the ChatGPT sign-in.

// byteCount bytes from the system's cryptographically secure generator in
// base64url without "=" padding: 32 bytes give 43 characters, 64 give 86.
// Serves as code verifier and as the state of an authorization request.
QString randomURLSafeString(int byteCount);

// The S256 challenge of a verifier: the SHA-256 digest of its UTF-8 bytes in
// base64url without "=" padding (43 characters).
QString codeChallenge(const QString& verifier);

} // namespace duzudevi::Pkce
