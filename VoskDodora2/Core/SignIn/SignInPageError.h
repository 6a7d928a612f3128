#pragma once

#include "Foundation/UserFacingError.h"

namespace vosk {

// A sign-in whose page could not be opened in a web browser: it cannot go
// on, and the person did not cancel it.
class SignInPageError : public duzudevi::UserFacingError {
public:
    SignInPageError();
};

} // namespace vosk
