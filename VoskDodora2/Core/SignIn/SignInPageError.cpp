/*
 * Fixes the message and the error code in the constructor, so every place that throws it reports
 * the same.
 */
#include "Core/SignIn/SignInPageError.h"

namespace vosk {

SignInPageError::SignInPageError()
    : UserFacingError(QStringLiteral("The sign-in page could not be opened in a web browser. Check that a default "
                                     "web browser is set, then try again."),
                      QStringLiteral("sign_in_page_not_opened"))
{
}

} // namespace vosk
