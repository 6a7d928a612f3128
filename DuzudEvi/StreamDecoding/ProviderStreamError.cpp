/*
 * Builds the errors of a failed stream through four factories, each pairing a kind with a fixed
 * code, and passes message and code on to the UserFacingError base. The constructor is private, so
 * outside callers cannot combine a kind with another kind's code.
 */
#include "StreamDecoding/ProviderStreamError.h"

namespace duzudevi {

ProviderStreamError::ProviderStreamError(Kind kind, const QString& message, const QString& code)
    : UserFacingError(message, code)
    , m_kind(kind)
{
}

ProviderStreamError ProviderStreamError::malformedEvent(const QString& message)
{
    return ProviderStreamError(Kind::malformedEvent, message, QStringLiteral("provider_stream_malformed_event"));
}

// Only the message varies with the caller; the code stays the same whatever the provider wrote.
ProviderStreamError ProviderStreamError::provider(const QString& message)
{
    return ProviderStreamError(Kind::provider, message, QStringLiteral("provider_stream_error"));
}

ProviderStreamError ProviderStreamError::incompleteResponse()
{
    return ProviderStreamError(Kind::incompleteResponse,
                               QStringLiteral("The AI provider closed the stream before returning a complete response."),
                               QStringLiteral("provider_stream_incomplete"));
}

ProviderStreamError ProviderStreamError::tooLarge()
{
    return ProviderStreamError(Kind::tooLarge,
                               QStringLiteral("The AI provider sent a streamed response too large to handle."),
                               QStringLiteral("provider_stream_too_large"));
}

} // namespace duzudevi
