#pragma once

#include "Foundation/UserFacingError.h"

namespace vosk {

// A simulator's screen could not be attached; the sentence is shown to the person.
class AttachFailure : public duzudevi::UserFacingError {
public:
    explicit AttachFailure(const QString& reason)
        : UserFacingError(reason, QStringLiteral("simulator_attach_failed"))
    {
    }
};

} // namespace vosk
