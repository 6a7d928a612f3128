#pragma once

#include "Foundation/UserFacingError.h"

namespace vosk {

// Why a sign-in in the person's browser could not run.
class BrowserSignInError : public duzudevi::UserFacingError {
public:
    enum class Kind { pageNotOpened };

    static BrowserSignInError pageNotOpened();

    Kind kind() const { return m_kind; }

private:
    BrowserSignInError(Kind kind, QString message, QString code);

    Kind m_kind;
};

} // namespace vosk
