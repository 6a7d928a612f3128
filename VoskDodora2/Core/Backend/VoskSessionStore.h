#pragma once

#include "Core/Identity/VoskAccount.h"
#include "Core/Backend/VoskTokenResponse.h"
#include "Foundation/Date.h"
#include "Keychain/KeychainChange.h"

#include <QString>

#include <optional>

// The stored backend session: the tokens in the keychain service
// "TarnwickAuth", the expiry and the account in the user defaults. One lock
// covers every read and write of them, and a generation number counts the
// sessions: it moves on whenever a session starts or ends (not when a
// refresh renews one), so a refresh that ends late can tell that the session
// it renewed is gone.
namespace vosk::VoskAuth::SessionStore {

inline const QString keychainService = QStringLiteral("TarnwickAuth");
inline const QString accessTokenKey = QStringLiteral("accessToken");
inline const QString refreshTokenKey = QStringLiteral("refreshToken");
inline const QString accountKey = QStringLiteral("voskAccount");
inline const QString expiresAtKey = QStringLiteral("voskAccessTokenExpiresAt");

struct Snapshot {
    std::optional<QString> accessToken;
    std::optional<QString> refreshToken;
    std::optional<duzudevi::Date> expiresAt;
    quint64 generation = 0;
};

Snapshot read();
// The stored account; none without a refresh token or a readable account.
std::optional<VoskAccount> account();

// The refresh token is saved but the keyring keeps it locked until the
// person unlocks it: the session is there, only unreadable for now (read
// and account then answer none, and nothing may treat that as signed out).
bool isLocked();
// A refresh renewed the session but the keyring has not taken its tokens
// yet (see RenewalOutcome::held): they live in memory only, until it does.
bool hasUnsavedTokens();
// Asks the keyring to unlock the refresh token (its own prompt shows once,
// and this blocks until the person answers it). True when it reads then.
bool unlock();

// Writes the answer as a new session, all of it or nothing: the keyring is
// unlocked first (its prompt shows at most once), and a write that fails
// or is cancelled puts back the tokens there were, leaving the saved session
// as it was.
struct Started {
    duzudevi::KeychainChange change;
    // The refresh token of the session this one replaced, which nothing
    // keeps now; none when there was none or nothing was written.
    std::optional<QString> replacedRefreshToken;
};
Started startSession(const TokenResponse& answer);

// held: the keyring did not take the tokens (locked, its one prompt
// dismissed), so they stay in memory, the session's tokens for read,
// account and end, and go to the keyring at the first use that finds it
// unlocked; no further prompt is shown for them.
enum class RenewalOutcome { stored, held, sessionEnded };
// Writes a refresh's answer, but only while the session is still the one
// of that generation; otherwise nothing is written. renewedRefreshToken is
// the token the refresh was sent with, kept when the answer brings no new one.
RenewalOutcome renew(const TokenResponse& answer, const QString& renewedRefreshToken, quint64 generation);

// Removes every item and returns the refresh token that was stored. With a
// generation, only while the session is still that one: otherwise nothing
// is removed and the result is none. While the keyring keeps the session
// locked nothing is removed either, and the removal says locked.
struct Ended {
    duzudevi::KeychainChange removal;
    std::optional<QString> refreshToken;
};
std::optional<Ended> end(std::optional<quint64> onlyGeneration = std::nullopt);

// Takes over a refresh token and an account (JSON text) as a new session
// without an access token. False when the refresh token could not be saved;
// nothing else is written then.
bool adopt(const QString& refreshToken, const QString& accountJson);

} // namespace vosk::VoskAuth::SessionStore
