#pragma once

#include "Foundation/UserFacingError.h"

namespace vosk {

// A media program could not run or did not finish its work; the message says why.
class MediaCommandError : public duzudevi::UserFacingError {
public:
    explicit MediaCommandError(QString message);
};

} // namespace vosk
