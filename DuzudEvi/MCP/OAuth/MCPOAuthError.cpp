/*
 * Builds the errors of the OAuth sign-in, one factory for each kind. The constructor is private,
 * so the factories alone decide which sentence and code go with a kind. Where a case has details,
 * the sentence shown to the person includes them, and they are also kept apart as text, which
 * equality compares together with the kind.
 */
#include "MCP/OAuth/MCPOAuthError.h"

#include <QUrl>

namespace duzudevi {

namespace {

// The issuer's host when it is a URL with one, else the issuer as given.
QString issuerName(const QString& issuer)
{
    // A bare name such as "login" parses as a path without a host, so it is returned unchanged
    // below.
    const QUrl url(issuer, QUrl::StrictMode);
    if (url.isValid() && !url.host().isEmpty())
        return url.host();
    return issuer;
}

} // namespace

// The message and code go to the base class; the text defaults to empty for kinds without details.
MCPOAuthError::MCPOAuthError(Kind kind, const QString& message, const QString& code, QString text)
    : UserFacingError(message, code)
    , m_kind(kind)
    , m_text(std::move(text))
{
}

MCPOAuthError MCPOAuthError::untrustedMetadata(const QString& text)
{
    // The text ends the sentence, so callers pass a clause with its own full stop, such as "it
    // names no authorization server."
    return {Kind::untrustedMetadata, QStringLiteral("The server's sign-in details could not be trusted: ") + text,
            QStringLiteral("untrusted_metadata"), text};
}

MCPOAuthError MCPOAuthError::needsClientID(const QString& issuer)
{
    // The sentence shows only the host, but the text keeps the whole issuer: two issuers on one
    // host read the same and still compare unequal.
    return {Kind::needsClientID,
            issuerName(issuer)
                + QStringLiteral(" signs in only the apps it has registered, and Tarnwick is not one of them. Use an "
                                 "API key instead."),
            QStringLiteral("needs_client_id"), issuer};
}

MCPOAuthError MCPOAuthError::registrationRefused(const QString& text)
{
    return {Kind::registrationRefused, QStringLiteral("The server would not register Tarnwick: ") + text,
            QStringLiteral("registration_refused"), text};
}

MCPOAuthError MCPOAuthError::authorizationDenied(const QString& text)
{
    // Without this choice an empty text would leave the sentence ending in a colon.
    const QString message = text.isEmpty() ? QStringLiteral("The sign-in was not allowed.")
                                           : QStringLiteral("The sign-in was not allowed: ") + text;
    return {Kind::authorizationDenied, message, QStringLiteral("authorization_denied"), text};
}

MCPOAuthError MCPOAuthError::tokenRefused(const QString& text)
{
    return {Kind::tokenRefused, QStringLiteral("The server would not give a token: ") + text,
            QStringLiteral("token_refused"), text};
}

MCPOAuthError MCPOAuthError::invalidResponse(const QString& text)
{
    return {Kind::invalidResponse, QStringLiteral("The server's answer could not be read: ") + text,
            QStringLiteral("invalid_response"), text};
}

MCPOAuthError MCPOAuthError::noMetadata()
{
    // With no text, any two errors of this kind are equal, whichever step of discovery threw them.
    return {Kind::noMetadata, QStringLiteral("The server does not say how to sign in to it."),
            QStringLiteral("no_metadata")};
}

MCPOAuthError MCPOAuthError::noPKCE()
{
    // Thrown by discover when the server's metadata does not list S256.
    return {Kind::noPKCE, QStringLiteral("The server's sign-in does not support PKCE, which MCP requires."),
            QStringLiteral("no_pkce")};
}

MCPOAuthError MCPOAuthError::stateMismatch()
{
    return {Kind::stateMismatch, QStringLiteral("The sign-in came back for a different request. Try again."),
            QStringLiteral("state_mismatch")};
}

MCPOAuthError MCPOAuthError::issuerMismatch()
{
    return {Kind::issuerMismatch,
            QStringLiteral("The sign-in came back from a different server than the one asked. Try again."),
            QStringLiteral("issuer_mismatch")};
}

MCPOAuthError MCPOAuthError::signInNotKept()
{
    return {Kind::signInNotKept, QStringLiteral("The sign-in could not be kept on this computer."),
            QStringLiteral("sign_in_not_kept")};
}

} // namespace duzudevi
