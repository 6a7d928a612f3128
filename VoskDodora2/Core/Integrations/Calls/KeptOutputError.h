#pragma once

#include "Foundation/UserFacingError.h"

namespace vosk {

// A result that could not be kept aside: its folder or file could not be
// written. The message carries the file system's reason.
class KeptOutputError : public duzudevi::UserFacingError {
public:
    explicit KeptOutputError(const QString& reason);
};

} // namespace vosk
