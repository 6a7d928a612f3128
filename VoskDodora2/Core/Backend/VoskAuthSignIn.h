#pragma once

#include "Core/Identity/VoskAccount.h"
#include "Core/Identity/VoskAuthProvider.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace vosk::VoskAuth {

// Set while the app has asked the person to sign in; a sign-in removes it.
inline const QString signInRequestedKey = QStringLiteral("voskSignInRequested");

// What a sign-in gives the sign-in screens.
struct SignIn {
    VoskAccount account;
    bool claimedIntroCredits = false;
};

// Trades an identity token of Apple or Google for a backend session and
// stores it. Throws VoskAuthError (refused, http, invalidResponse when the
// answer names no account, notConfigured, sessionNotSaved when the keyring
// would not keep it, unlockCancelled when the person dismissed the keyring's
// prompt) or the transport's error; on failure nothing is stored, the saved
// session stays, and the backend's new session is revoked.
QCoro::Task<SignIn> signIn(Provider provider, QString identityToken, std::optional<QString> email,
                           std::optional<QString> name);

// Apple's DeviceCheck vouches for the device at sign-in; Linux has no such
// service, so there is never a token to send.
std::optional<QString> deviceCheckToken();

// Asks the person to sign in, once until the next sign-in: sets the flag and
// announces the change on the main thread. Nothing while someone is signed
// in, nor in a build without the backend, where nobody can sign in. Any
// thread.
void requestSignIn();
// Whether the app waits for a sign-in: asked, nobody signed in, and a
// backend to sign in to (a flag left by a build that had one asks nothing).
bool isSignInRequested();

// Deletes the account on the backend, then erases all local work and ends
// the session. A refusal changes nothing. Main thread.
QCoro::Task<> deleteAccount();

} // namespace vosk::VoskAuth
