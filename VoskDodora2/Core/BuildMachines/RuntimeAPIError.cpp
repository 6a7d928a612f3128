/*
 * Builds the runtime service's errors, each with a sentence for the user and a fixed code. The
 * constructor is private, so the static makers are the way to get one, and kind, text and code
 * stay matched. Callers tell cases apart by kind.
 */
#include "Core/BuildMachines/RuntimeAPIError.h"

namespace vosk {

RuntimeAPIError::RuntimeAPIError(Kind kind, QString message, QString code)
    : UserFacingError(std::move(message), std::move(code))
    , m_kind(kind)
{
}

RuntimeAPIError RuntimeAPIError::assetNotFound(const QString& assetName)
{
    return RuntimeAPIError(Kind::assetNotFound,
                           QStringLiteral("The build ") + assetName + QStringLiteral(" is no longer available and must be rebuilt."),
                           QStringLiteral("runtime_asset_not_found"));
}

// An empty message selects the generic sentence: http(503, "") reads "The runtime service failed
// (HTTP 503).", while http(422, "x") reads "x".
RuntimeAPIError RuntimeAPIError::http(int status, const QString& message)
{
    RuntimeAPIError error(Kind::http,
                          message.isEmpty() ? QStringLiteral("The runtime service failed (HTTP %1).").arg(status) : message,
                          QStringLiteral("runtime_api_http"));
    // Set here alone, so status() is empty for the other kinds.
    error.m_status = status;
    return error;
}

RuntimeAPIError RuntimeAPIError::notConfigured()
{
    return RuntimeAPIError(Kind::notConfigured, QStringLiteral("The runtime service is not configured."),
                           QStringLiteral("runtime_api_not_configured"));
}

RuntimeAPIError RuntimeAPIError::signedOut()
{
    return RuntimeAPIError(Kind::signedOut,
                           QStringLiteral("Sign in to your Tarnwick account in Accounts to build and run apps."),
                           QStringLiteral("runtime_api_signed_out"));
}

RuntimeAPIError RuntimeAPIError::invalidResponse()
{
    return RuntimeAPIError(Kind::invalidResponse,
                           QStringLiteral("The runtime service sent a response the app could not read."),
                           QStringLiteral("runtime_api_invalid_response"));
}

} // namespace vosk
