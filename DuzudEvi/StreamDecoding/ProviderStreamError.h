#pragma once

#include "Foundation/UserFacingError.h"

namespace duzudevi {

// A streamed model response that cannot be used.
class ProviderStreamError : public UserFacingError {
public:
    enum class Kind {
        // An event whose JSON is not an object.
        malformedEvent,
        // The provider reported an error inside the stream.
        provider,
        // The stream ended without a complete response: nothing usable came,
        // or it stopped before the format's final event.
        incompleteResponse,
        // One event, or the whole body, grew past what we are willing to hold.
        tooLarge,
    };

    static ProviderStreamError malformedEvent(const QString& message);
    static ProviderStreamError provider(const QString& message);
    static ProviderStreamError incompleteResponse();
    static ProviderStreamError tooLarge();

    Kind kind() const { return m_kind; }

private:
    ProviderStreamError(Kind kind, const QString& message, const QString& code);

    Kind m_kind;
};

} // namespace duzudevi
