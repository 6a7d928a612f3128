/*
 * Makes the sign-in errors through a private constructor, with one fixed code for each kind; only
 * failed takes its message from the caller.
 */
#include "GitHubAuth/GitHubSignInError.h"

namespace duzudevi::GitHubAuth {

SignInError::SignInError(Kind kind, const QString& message, const QString& code)
    : UserFacingError(message, code)
    , m_kind(kind)
{
}

SignInError SignInError::failed(const QString& message)
{
    return SignInError(Kind::failed, message, QStringLiteral("github_sign_in_failed"));
}

SignInError SignInError::notConfigured()
{
    return SignInError(Kind::notConfigured, QStringLiteral("GitHub sign-in is not set up in this build."),
                       QStringLiteral("github_sign_in_not_configured"));
}

SignInError SignInError::denied()
{
    return SignInError(Kind::denied, QStringLiteral("Access was not granted on GitHub."),
                       QStringLiteral("github_sign_in_denied"));
}

bool SignInError::operator==(const SignInError& other) const
{
    // The kind settles the code, and for notConfigured and denied the text as well, so the message
    // needs comparing only for failed.
    return m_kind == other.m_kind && (m_kind != Kind::failed || message() == other.message());
}

} // namespace duzudevi::GitHubAuth
