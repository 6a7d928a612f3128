#pragma once

#include "Foundation/UserFacingError.h"

#include <QString>

namespace duzudevi {

// The failures of the OAuth sign-in and token requests, each with the
// sentence the person reads (message()) and a snake_case code (code()).
class MCPOAuthError : public UserFacingError {
public:
    enum class Kind {
        untrustedMetadata,
        needsClientID,
        registrationRefused,
        authorizationDenied,
        tokenRefused,
        invalidResponse,
        noMetadata,
        noPKCE,
        stateMismatch,
        issuerMismatch,
        // Tokens the keychain would not keep: a sign-in that cannot last
        // fails rather than being reported as done.
        signInNotKept,
    };

    static MCPOAuthError untrustedMetadata(const QString& text);
    // Names the issuer's host when the issuer is a URL with one, else the issuer text.
    static MCPOAuthError needsClientID(const QString& issuer);
    static MCPOAuthError registrationRefused(const QString& text);
    // An empty text gives "The sign-in was not allowed." alone.
    static MCPOAuthError authorizationDenied(const QString& text);
    static MCPOAuthError tokenRefused(const QString& text);
    static MCPOAuthError invalidResponse(const QString& text);
    static MCPOAuthError noMetadata();
    static MCPOAuthError noPKCE();
    static MCPOAuthError stateMismatch();
    static MCPOAuthError issuerMismatch();
    static MCPOAuthError signInNotKept();

    Kind kind() const { return m_kind; }
    // The case's own text (the issuer for needsClientID); empty for the cases without one.
    const QString& text() const { return m_text; }

    bool operator==(const MCPOAuthError& other) const { return m_kind == other.m_kind && m_text == other.m_text; }

private:
    MCPOAuthError(Kind kind, const QString& message, const QString& code, QString text = {});

    Kind m_kind;
    QString m_text;
};

} // namespace duzudevi
