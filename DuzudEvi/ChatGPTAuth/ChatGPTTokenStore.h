#pragma once

#include "ChatGPTAuth/ChatGPTAccount.h"
#include "ChatGPTAuth/ChatGPTCredentials.h"
#include "ChatGPTAuth/ChatGPTStoredTokens.h"
#include "ChatGPTAuth/ChatGPTTokenResponse.h"
#include "Keychain/KeychainChange.h"

#include <QCoroTask>
#include <optional>

// The tokens of the one signed-in person: a keychain item with an in-memory
// copy, sign-out, and fresh credentials with at most one refresh in flight.
namespace duzudevi::ChatGPTAuth {

inline const QString tokensKeychainService = QStringLiteral("com.quastlerbine.quiverbox.chatgpt");
inline const QString tokensKeychainAccount = QStringLiteral("tokens");

// The stored tokens, or none when signed out or the item cannot be read.
// Tokens the keyring keeps locked are none too, but never signed out:
// nothing is deleted, cached or refreshed because of them.
std::optional<StoredTokens> storedTokens();
// Tokens are saved but the keyring keeps them locked until the person
// unlocks it: the sign-in is there, only unreadable for now.
bool isSignInLocked();
// Asks the keyring to unlock the tokens (its own prompt shows once, and
// this blocks until the person answers it), then reads them. None when they
// stay locked or none are saved. Only a person's explicit request comes here.
std::optional<StoredTokens> unlockStoredTokens();
std::optional<ChatGPTAccount> currentAccount();
// Refreshed tokens are in memory only: the keyring was locked when they
// came, and a quit before it is unlocked would lose them.
bool hasUnsavedTokens();
bool isSignedIn();

// Merges a token answer with the previous tokens (none after a sign-in).
// Throws AuthError when no refresh token or no account id can be had.
StoredTokens makeStoredTokens(const TokenResponse& response, const std::optional<StoredTokens>& previous, Date now);

// Builds, writes to the keychain and keeps the new tokens. Without previous
// tokens this is a sign-in: it replaces whatever was stored, and a refresh
// that is still running will not write its older tokens over it.
StoredTokens saveTokens(const TokenResponse& response, const std::optional<StoredTokens>& previous);

// Unlocks what a sign-in's save needs, with one prompt while the keyring is
// locked and none otherwise; blocks until the person answers. Asked before
// a sign-in starts: one signed in for a save the person then dismissed
// would be lost.
KeychainChange unlockForSignIn();

// Removes the tokens and announces the change. While the keyring keeps them
// locked nothing changes, and the answer is locked.
KeychainChange signOut();

// Credentials for one ChatGPT-backend request. Refreshes first when the
// tokens are stale or when refusedAccessToken (the token the backend just
// answered 401 to) is the stored one. Throws AuthError: notSignedIn without
// tokens, a failure that names the keyring while it keeps them locked.
QCoro::Task<ChatGPTCredentials> currentCredentials(std::optional<QString> refusedAccessToken = std::nullopt);

// Whether a refused refresh must sign the person out.
bool handleRefreshFailure(int status, const QByteArray& body);

// Forgets the in-memory copy, as at process start; for tests.
void resetTokenStoreForTesting();

} // namespace duzudevi::ChatGPTAuth
