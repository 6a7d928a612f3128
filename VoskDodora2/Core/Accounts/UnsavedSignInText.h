#pragma once

#include <QString>

namespace vosk {

// Said wherever a person looks at a sign-in that a refresh renewed while the
// keyring was locked: its tokens live only in memory until the keyring takes them.
QString unsavedSignInText();

} // namespace vosk
