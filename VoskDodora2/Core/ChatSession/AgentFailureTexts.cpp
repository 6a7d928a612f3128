/*
 * Chooses the error a chat shows from the kind of failure and the provider it came from. Errors of
 * the hosted tiers are sorted by status first and by message second, and what neither recognises
 * ends as the generic sentence. Failures to get ready take a separate path that looks at the
 * stored exception, and messages that are already plain text are judged by how they begin.
 */
#include "Core/ChatSession/AgentFailureTexts.h"

#include "Core/Backend/VoskAPIError.h"
#include "Core/ChatSession/HostedErrorTexts.h"
#include "Foundation/HttpError.h"
#include "ProviderTransport/ProviderNetworkError.h"

namespace vosk::AgentFailureTexts {

using duzudevi::AIProvider;
using duzudevi::VidivError;

namespace {

constexpr qint64 paymentRequired = 402;
constexpr qint64 tooManyRequests = 429;

// Known sentences and the sign-in sentence pass; the status and provider name never do.
VidivError hostedMessage(const QString& message)
{
    // The text returned for a known message is the one the table gives, which may differ from the
    // message itself.
    if (const std::optional<QString> sentence = HostedErrorTexts::known(message))
        return VidivError::serviceError(*sentence);
    // Compared as a whole: a sign-in sentence with anything added to it falls through to the
    // generic one.
    if (message == VoskAPIError::signedOut().message())
        return VidivError::serviceError(message);
    return VidivError::serviceError(genericSentence);
}

VidivError hostedApiError(const VidivError& error, AIProvider provider, const QString& modelID,
                          const AllowanceTexts& allowance)
{
    // An error without a status counts as 0, which matches none of the cases below and leaves the
    // decision to the message.
    const qint64 status = error.statusCode().value_or(0);
    // The two tiers share the status but not the text, so the provider has to be checked with it.
    // A 402 from another provider goes on to the message check.
    if (status == paymentRequired && provider == AIProvider::freeModels)
        return VidivError::serviceError(allowance.freeLimitMessage(modelID));
    if (status == paymentRequired && provider == AIProvider::premiumModels)
        return VidivError::serviceError(allowance.premiumOutOfCredits());
    if (status == tooManyRequests)
        return VidivError::serviceError(rateLimitSentence);
    return hostedMessage(error.detail());
}

VidivError unreachableError(const std::exception_ptr& failure)
{
    // Rethrowing is the way to learn the type behind an exception pointer. A null pointer must not
    // be rethrown; it skips to the generic sentence, as does any exception other than an HTTP
    // error.
    try {
        if (failure)
            std::rethrow_exception(failure);
    } catch (const duzudevi::HttpError& error) {
        // Offline: the system's own words say it best.
        if (duzudevi::ProviderNetworkError::fromHttpError(error).isURLError(duzudevi::URLErrorCode::notConnectedToInternet))
            return VidivError::networkError(error);
        return VidivError::serviceError(networkSentence);
    } catch (...) {
    }
    return VidivError::serviceError(genericSentence);
}

} // namespace

VidivError displayError(const VidivError& error, AIProvider provider, const QString& modelID, const AllowanceTexts& allowance)
{
    // Has to come before the switch, which would otherwise replace this provider's own messages
    // with the hosted sentences.
    if (provider == AIProvider::openAI)
        return error;
    switch (error.kind()) {
    case VidivError::Kind::apiError:
        return hostedApiError(error, provider, modelID, allowance);
    case VidivError::Kind::serviceError:
        // A service error carries no status to sort by, so only its text decides whether it
        // passes.
        return hostedMessage(error.detail());
    case VidivError::Kind::decodingError:
    case VidivError::Kind::invalidResponse:
    case VidivError::Kind::noData:
        return VidivError::serviceError(genericSentence);
    // These kinds pass unchanged. They are listed instead of caught by a default, so that the
    // compiler can point out a new kind that nobody has decided on.
    case VidivError::Kind::networkError:
    case VidivError::Kind::executionError:
    case VidivError::Kind::requestPaused:
    case VidivError::Kind::configurationError:
    case VidivError::Kind::projectNotFound:
    case VidivError::Kind::maxRoundsExceeded:
    case VidivError::Kind::serverOverloaded:
    case VidivError::Kind::contextWindowExceeded:
        break;
    }
    return error;
}

std::optional<VidivError> readinessError(const VoskProxy::Readiness& readiness)
{
    switch (readiness.state) {
    case VoskProxy::Readiness::State::ready:
        return std::nullopt;
    case VoskProxy::Readiness::State::signedOut:
        return VidivError::serviceError(VoskAPIError::signedOut().message());
    case VoskProxy::Readiness::State::unreachable:
        break;
    }
    return unreachableError(readiness.error);
}

QString errorText(const QString& message)
{
    for (const AIProvider provider : {AIProvider::freeModels, AIProvider::premiumModels}) {
        // Only the beginning counts: a message that mentions such an error further on is returned
        // as it is.
        if (message.startsWith(duzudevi::displayName(provider) + QStringLiteral(" API error")))
            return genericSentence;
    }
    return message;
}

} // namespace vosk::AgentFailureTexts
