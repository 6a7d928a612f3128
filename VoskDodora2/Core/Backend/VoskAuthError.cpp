/*
 * Builds the errors of signing in and keeping a session, each factory fixing the kind and a code
 * for the log. Most messages are fixed sentences; refused and http can carry the backend's own
 * words. The generic failure sentence at the end also serves VoskAPIError, so both error types
 * word a bare status alike.
 */
#include "Core/Backend/VoskAuthError.h"

namespace vosk {

VoskAuthError::VoskAuthError(Kind kind, QString message, QString code)
    : UserFacingError(std::move(message), std::move(code))
    , m_kind(kind)
{
}

VoskAuthError VoskAuthError::refused(const QString& message)
{
    // The message is used as given, with no fallback, so an empty one stays empty.
    return VoskAuthError(Kind::refused, message, QStringLiteral("vosk_auth_refused"));
}

VoskAuthError VoskAuthError::http(int status, const std::optional<QString>& detail)
{
    // A missing detail and an empty one are treated alike, so the person never gets a blank
    // message.
    const bool hasDetail = detail && !detail->isEmpty();
    VoskAuthError error(Kind::http, hasDetail ? *detail : backendFailureSentence(status), QStringLiteral("vosk_auth_http"));
    error.m_status = status;
    return error;
}

VoskAuthError VoskAuthError::notConfigured()
{
    return VoskAuthError(Kind::notConfigured, QStringLiteral("The Tarnwick backend is not configured in this build."),
                         QStringLiteral("vosk_auth_not_configured"));
}

VoskAuthError VoskAuthError::signedOut()
{
    // Has its own code, apart from "vosk_api_signed_out", so a log line shows whether the session
    // or a route reported it.
    return VoskAuthError(Kind::signedOut, QStringLiteral("Sign in to your Tarnwick account."),
                         QStringLiteral("vosk_auth_signed_out"));
}

VoskAuthError VoskAuthError::invalidResponse()
{
    return VoskAuthError(Kind::invalidResponse,
                         QStringLiteral("The Tarnwick backend sent a response the app could not read."),
                         QStringLiteral("vosk_auth_invalid_response"));
}

VoskAuthError VoskAuthError::sessionNotSaved()
{
    return VoskAuthError(Kind::sessionNotSaved,
                         QStringLiteral("Tarnwick could not save your sign-in to the keyring. Unlock the keyring and sign in again."),
                         QStringLiteral("vosk_auth_session_not_saved"));
}

VoskAuthError VoskAuthError::unlockCancelled()
{
    return VoskAuthError(Kind::unlockCancelled,
                         QStringLiteral("Unlocking the keyring was cancelled, so the sign-in wasn't saved. "
                                        "Nothing was changed."),
                         QStringLiteral("vosk_auth_unlock_cancelled"));
}

QString backendFailureSentence(int status)
{
    // For 503 this reads "The Tarnwick backend failed (HTTP 503)."
    return QStringLiteral("The Tarnwick backend failed (HTTP %1).").arg(status);
}

} // namespace vosk
