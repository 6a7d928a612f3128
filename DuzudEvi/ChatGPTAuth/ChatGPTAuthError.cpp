/*
 * Builds the sign-in errors through named factories over a private constructor, which pairs each
 * kind with one fixed code. Only failed takes its text from the caller; the other kinds carry
 * fixed wording. The kind is kept here, while message and code are handed to the base class.
 */
#include "ChatGPTAuth/ChatGPTAuthError.h"

namespace duzudevi::ChatGPTAuth {

AuthError::AuthError(Kind kind, const QString& message, const QString& code)
    : UserFacingError(message, code)
    , m_kind(kind)
{
}

AuthError AuthError::failed(const QString& message)
{
    return AuthError(Kind::failed, message, QStringLiteral("chatgpt_auth_failed"));
}

AuthError AuthError::notSignedIn()
{
    return AuthError(Kind::notSignedIn, QStringLiteral("Sign in with ChatGPT in Accounts to start coding."),
                     QStringLiteral("chatgpt_not_signed_in"));
}

AuthError AuthError::sessionExpired()
{
    return AuthError(Kind::sessionExpired,
                     QStringLiteral("Your ChatGPT sign-in has expired. Sign in again in Accounts."),
                     QStringLiteral("chatgpt_session_expired"));
}

AuthError AuthError::cancelled()
{
    return AuthError(Kind::cancelled, QStringLiteral("Sign-in was cancelled."),
                     QStringLiteral("chatgpt_sign_in_cancelled"));
}

AuthError AuthError::expired()
{
    return AuthError(Kind::expired, QStringLiteral("The code expired before it was approved. Start again for a new one."),
                     QStringLiteral("chatgpt_device_code_expired"));
}

AuthError AuthError::stateMismatch()
{
    return AuthError(Kind::stateMismatch,
                     QStringLiteral("The sign-in response did not match this request. Try again."),
                     QStringLiteral("chatgpt_state_mismatch"));
}

bool AuthError::operator==(const AuthError& other) const
{
    // The kind alone decides except for failed, whose text varies: failed("a") differs from
    // failed("b"), while two cancelled errors are equal. Codes need no comparison, since each
    // follows from its kind.
    return m_kind == other.m_kind && (m_kind != Kind::failed || message() == other.message());
}

} // namespace duzudevi::ChatGPTAuth
