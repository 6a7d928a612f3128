/*
 * Builds the errors with which an agent request can end. Each factory chooses the kind, the
 * sentence shown and the log code, and hands them to the one private constructor, which passes
 * sentence and code to UserFacingError and keeps the rest. The overloads that take an exception
 * turn it into text first and then call their string twin, so both routes give the same wording.
 * Only apiError and requestPaused fill further fields after construction; for the other kinds
 * those stay empty.
 */
#include "Errors/VidivError.h"

namespace duzudevi {

VidivError::VidivError(Kind kind, const QString& description, const QString& code, QString detail)
    : UserFacingError(description, code)
    , m_kind(kind)
    , m_detail(std::move(detail))
{
}

VidivError VidivError::serviceError(const QString& message)
{
    // The message is both the sentence and the detail, with no prefix added.
    return VidivError(Kind::serviceError, message, QStringLiteral("service_error"), message);
}

VidivError VidivError::networkError(const QString& underlyingDescription)
{
    // The prefix goes into the sentence only: "Host not found" is shown as "Network error: Host
    // not found", while detail() stays "Host not found".
    return VidivError(Kind::networkError, QStringLiteral("Network error: ") + underlyingDescription,
                      QStringLiteral("network_error"), underlyingDescription);
}

VidivError VidivError::networkError(const std::exception& underlying)
{
    return networkError(UserFacingError::descriptionOf(underlying));
}

// Status 429 with the message "Slow down" from a provider named "Example" reads "Example API error
// (status 429): Slow down". The detail holds only "Slow down"; status and provider have accessors
// of their own.
VidivError VidivError::apiError(qint64 statusCode, const QString& message, const QString& providerName)
{
    // One pass of arg(), so a "%1" inside the texts stays as written.
    VidivError error(Kind::apiError,
                     QStringLiteral("%1 API error (status %2): %3").arg(providerName, QString::number(statusCode), message),
                     QStringLiteral("api_error"), message);
    error.m_statusCode = statusCode;
    error.m_providerName = providerName;
    return error;
}

VidivError VidivError::decodingError(const QString& underlyingDescription)
{
    return VidivError(Kind::decodingError, QStringLiteral("Failed to decode response: ") + underlyingDescription,
                      QStringLiteral("decoding_error"), underlyingDescription);
}

VidivError VidivError::decodingError(const std::exception& underlying)
{
    return decodingError(UserFacingError::descriptionOf(underlying));
}

VidivError VidivError::executionError(const QString& underlyingDescription)
{
    return VidivError(Kind::executionError, QStringLiteral("Failed to execute tools: ") + underlyingDescription,
                      QStringLiteral("execution_error"), underlyingDescription);
}

VidivError VidivError::executionError(const std::exception& underlying)
{
    return executionError(UserFacingError::descriptionOf(underlying));
}

VidivError VidivError::requestPaused(ResumableChatPauseReason reason, const QString& message)
{
    // The reason's text becomes part of the code, so pauses can be told apart in the logs by code
    // alone. The sentence shown is the caller's message, unchanged.
    VidivError error(Kind::requestPaused, message, QStringLiteral("request_paused_") + enumToString(reason), message);
    error.m_pauseReason = reason;
    return error;
}

VidivError VidivError::configurationError()
{
    // No detail is passed here or in the factories below, so detail() is empty for these kinds and
    // the sentence is fixed.
    return VidivError(Kind::configurationError,
                      QStringLiteral("The coding agent is not configured. Check the selected AI provider and its API "
                                     "key in Accounts."),
                      QStringLiteral("configuration_error"));
}

VidivError VidivError::projectNotFound()
{
    return VidivError(Kind::projectNotFound,
                      QStringLiteral("Project directory not found. Was that project moved or deleted after it was "
                                     "opened?"),
                      QStringLiteral("project_not_found"));
}

VidivError VidivError::invalidResponse()
{
    return VidivError(Kind::invalidResponse, QStringLiteral("Invalid response."), QStringLiteral("invalid_response"));
}

VidivError VidivError::noData()
{
    return VidivError(Kind::noData, QStringLiteral("No data received from the AI provider."),
                      QStringLiteral("no_data"));
}

VidivError VidivError::maxRoundsExceeded()
{
    return VidivError(Kind::maxRoundsExceeded,
                      QStringLiteral("The agent exceeded the maximum number of tool rounds for one turn."),
                      QStringLiteral("max_rounds_exceeded"));
}

VidivError VidivError::serverOverloaded()
{
    return VidivError(Kind::serverOverloaded, QStringLiteral("Server is overloaded. Please try again after some time."),
                      QStringLiteral("server_overloaded"));
}

VidivError VidivError::contextWindowExceeded()
{
    return VidivError(Kind::contextWindowExceeded,
                      QStringLiteral("This chat no longer fits in the model's context window, even compacted. Start a "
                                     "new chat to keep going."),
                      QStringLiteral("context_window_exceeded"));
}

} // namespace duzudevi
