#pragma once

#include "Core/Identity/VoskAccount.h"
#include "Core/Backend/VoskTokenResponse.h"
#include "Json/Json.h"
#include "Keychain/KeychainChange.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <optional>

// The person's session with the backend. Tokens are read only through
// validAccessToken, which hands out the stored access token while it is
// fresh enough for the caller and otherwise renews it with one refresh that
// every caller waiting at the time shares. Everything here may be called
// from any thread; the refresh itself runs on the main thread.
namespace vosk::VoskAuth {

// The signed-in account; none without a refresh token or a readable account.
std::optional<VoskAccount> currentAccount();
// The signed-in account's id; none when nobody is signed in.
std::optional<QString> currentAccountID();
// A session is saved but the keyring keeps it locked, so currentAccount
// answers none although nobody signed out.
bool isSessionLocked();
// The session's renewed tokens are in memory only: the keyring was locked
// when they came, and a quit before it is unlocked would lose them.
bool isSessionUnsaved();
// Asks the keyring to unlock the session (its own prompt shows once; this
// blocks until the person answers it). True when the session reads then;
// the caller announces the change.
bool unlockSession();

// A bearer token that stays valid for at least minimumValidity seconds and
// is not the refused one. Throws VoskAuthError::signedOut when nobody is
// signed in or the backend refused the refresh (the session then ends);
// other refresh failures reach the caller unchanged and change nothing.
QCoro::Task<QString> validAccessToken(double minimumValidity, std::optional<QString> refusedToken = std::nullopt);

// The body of the shared refresh: renews the session of the given
// generation (SessionStore) with its refresh token and returns the new
// access token. The answer is stored only while that session is still the
// stored one; a refusal (401 or 404) ends that session, and only that one.
QCoro::Task<QString> refreshTokens(QString refreshToken, quint64 sessionGeneration);

// Writes a sign-in's answer as the new session (nothing is announced), all
// or nothing: a session that does not get written leaves the saved one as it
// was. The session it replaces is revoked in the background.
duzudevi::KeychainChange storeSession(const TokenResponse& answer);
// Removes the session, forgets an AI-training opt-in (an explicit off stays)
// and announces the change on the main thread.
void clearSession();
// What clearSession does once the stored items are gone.
void announceSessionCleared();

// The session's own requests (sign-in, refresh, revocation): the body is
// JSON with sorted keys and carries secrets, so it goes only over https or
// to this machine. Returns the body of a 2xx answer; throws
// VoskAuthError::refused for 403, VoskAuthError::http for other statuses,
// notConfigured without a base address, and transport failures unchanged.
QCoro::Task<QByteArray> send(QString path, QByteArray method, std::optional<duzudevi::Json> body,
                             std::optional<QString> bearerToken = std::nullopt);

// The answer of send as a token answer; an unreadable one is logged (action
// "vosk_auth_decode") and throws VoskAuthError::invalidResponse.
TokenResponse decodeTokenResponse(const QString& path, const QByteArray& body);
// An answer whose content is not needed: empty, or any JSON value.
void decodeIgnored(const QString& path, const QByteArray& body);

} // namespace vosk::VoskAuth
