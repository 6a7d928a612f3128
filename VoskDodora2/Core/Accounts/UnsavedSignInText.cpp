/*
 * Looks the keyring notice up under the "UnsavedSignIn" context at each call, so it follows the
 * translator installed then.
 */
#include "Core/Accounts/UnsavedSignInText.h"

#include <QCoreApplication>

namespace vosk {

QString unsavedSignInText()
{
    return QCoreApplication::translate("UnsavedSignIn",
                                       "The keyring is locked, so the renewed sign-in is kept only until Tarnwick "
                                       "quits. Unlock the keyring to save it.");
}

} // namespace vosk
