#pragma once

#include "Foundation/UserFacingError.h"

namespace vosk {

// A change to a project's repo types that could not be saved.
class RunConfigurationError : public duzudevi::UserFacingError {
public:
    // The file could not be read and could not be set aside either.
    static RunConfigurationError unreadable();
    // The state folder could not be made or the file could not be written.
    static RunConfigurationError saveFailed(const QString& reason);

private:
    using UserFacingError::UserFacingError;
};

} // namespace vosk
