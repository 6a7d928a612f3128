/*
 * Gives the rest of the app its view of the session: questions go straight to SessionStore, while
 * changes also reach the parts that depend on it. Starting or clearing a session drops the shared
 * refresh once the store has changed. storeSession announces nothing, so its caller has to.
 */
#include "Core/Backend/VoskAuth.h"

#include "Core/Analytics/AITrainingSharing.h"
#include "Core/Application/AppNotifications.h"
#include "Core/Backend/VoskRevocations.h"
#include "Core/Backend/VoskSessionStore.h"
#include "Core/Backend/VoskSharedRefresh.h"

namespace vosk::VoskAuth {

std::optional<VoskAccount> currentAccount()
{
    return SessionStore::account();
}

std::optional<QString> currentAccountID()
{
    const std::optional<VoskAccount> account = currentAccount();
    return account ? std::optional(account->id) : std::nullopt;
}

bool isSessionLocked()
{
    return SessionStore::isLocked();
}

bool isSessionUnsaved()
{
    return SessionStore::hasUnsavedTokens();
}

bool unlockSession()
{
    return SessionStore::unlock();
}

duzudevi::KeychainChange storeSession(const TokenResponse& answer)
{
    const SessionStore::Started started = SessionStore::startSession(answer);
    // Nothing was replaced, so a running refresh still belongs to the saved session and is left
    // alone.
    if (!started.change)
        return started.change;
    // A refresh of the session before this one must not hand out its tokens.
    SharedRefresh::forget();
    // Set only when a different refresh token was displaced, so the one just stored is never
    // revoked here.
    if (started.replacedRefreshToken)
        Revocations::shared().start(*started.replacedRefreshToken);
    return started.change;
}

void clearSession()
{
    SessionStore::end();
    announceSessionCleared();
}

void announceSessionCleared()
{
    // The notification goes last, so that its listeners find the setting reloaded and the old
    // refresh forgotten.
    AITrainingSharing::reload();
    SharedRefresh::forget();
    AppNotifications::shared().postVoskAuthDidChange();
}

} // namespace vosk::VoskAuth
