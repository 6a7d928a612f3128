#pragma once

#include "Keychain/KeychainChange.h"

#include <QCoroTask>
#include <QString>


namespace vosk::VoskAuth {

// Ends the session at once: "sign_out" is reported (for the account that
// leaves) and the analytics identity reset on the main thread, the session
// cleared, and the refresh token revoked in the background. Without a
// refresh token it only clears the session. While the keyring keeps the
// session locked nothing changes, and the answer is locked. Any thread.
duzudevi::KeychainChange signOut();
// The same, but only while the stored session is still the one of that
// generation (a refused refresh ends only the session it renewed). Returns
// whether it signed out.
bool signOutSession(quint64 sessionGeneration);

// Revokes a refresh token on the backend.
QCoro::Task<> revoke(QString refreshToken);

} // namespace vosk::VoskAuth
