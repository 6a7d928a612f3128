/*
 * Builds the errors of the backend routes through named factories, each pairing a kind with its
 * message and a fixed code that log lines use as their domain.
 */
#include "Core/Backend/VoskAPIError.h"

#include "Core/Backend/VoskAuthError.h"

namespace vosk {

VoskAPIError::VoskAPIError(Kind kind, QString message, QString code)
    : UserFacingError(std::move(message), std::move(code))
    , m_kind(kind)
{
}

VoskAPIError VoskAPIError::http(int status, const QString& detail)
{
    // An empty detail is a normal input: errorText returns one for an uncoded failure of 500 or
    // above.
    VoskAPIError error(Kind::http, detail.isEmpty() ? backendFailureSentence(status) : detail,
                       QStringLiteral("vosk_api_http"));
    // Set only here, so errors from the other factories have no status.
    error.m_status = status;
    return error;
}

VoskAPIError VoskAPIError::signedOut()
{
    return VoskAPIError(Kind::signedOut, QStringLiteral("Sign in to your Tarnwick account in Accounts."),
                        QStringLiteral("vosk_api_signed_out"));
}

VoskAPIError VoskAPIError::invalidResponse()
{
    return VoskAPIError(Kind::invalidResponse,
                        QStringLiteral("The Tarnwick backend sent a response the app could not read."),
                        QStringLiteral("vosk_api_invalid_response"));
}

} // namespace vosk
