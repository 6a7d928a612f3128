#include "Core/Backend/VoskAuth.h"

#include "Core/Analytics/AITrainingSharing.h"
#include "Core/Application/AppNotifications.h"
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

bool unlockSession()
{
    return SessionStore::unlock();
}

bool storeSession(const TokenResponse& answer)
{
    const bool saved = SessionStore::startSession(answer);
    // A refresh of the session before this one must not hand out its tokens.
    SharedRefresh::forget();
    return saved;
}

void clearSession()
{
    SessionStore::end();
    announceSessionCleared();
}

void announceSessionCleared()
{
    AITrainingSharing::reload();
    SharedRefresh::forget();
    AppNotifications::shared().postVoskAuthDidChange();
}

} // namespace vosk::VoskAuth
