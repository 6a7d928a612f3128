#pragma once

#include "Foundation/UserFacingError.h"

namespace vosk {

// Evolution Data Server could not be reached on the session bus (not
// installed, or its services did not start).
class EdsUnavailable : public duzudevi::UserFacingError {
public:
    explicit EdsUnavailable(const QString& reason)
        : UserFacingError(QStringLiteral("Evolution Data Server is not available on this computer: %1").arg(reason),
                          QStringLiteral("eds_unavailable"))
    {
    }
};

} // namespace vosk
