/*
 * Holds the constructor and the single factory, which fixes the kind, the message for the person
 * and the error code in one place.
 */
#include "Core/SignIn/BrowserSignInError.h"

namespace vosk {

BrowserSignInError::BrowserSignInError(Kind kind, QString message, QString code)
    : UserFacingError(std::move(message), std::move(code))
    , m_kind(kind)
{
}

BrowserSignInError BrowserSignInError::pageNotOpened()
{
    return {Kind::pageNotOpened, QStringLiteral("The sign-in page could not be opened in your browser."),
            QStringLiteral("browser_sign_in_page_not_opened")};
}

} // namespace vosk
