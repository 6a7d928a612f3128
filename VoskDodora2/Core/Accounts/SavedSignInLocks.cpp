/*
 * Finds out which saved sign-ins are locked, unlocks them on a background thread and announces
 * that they may read again. It stores nothing itself: the findings go into the caller's state.
 */
#include "Core/Accounts/SavedSignInLocks.h"

#include "Core/Application/AppNotifications.h"
#include "Core/Backend/VoskAuth.h"

#include "ChatGPTAuth/ChatGPTAuth.h"
#include "ChatGPTAuth/ChatGPTTokenStore.h"
#include "Foundation/BackgroundWork.h"

namespace vosk::SavedSignInLocks {

void readInto(AccountsSheetState& state)
{
    // With an account present the sign-in counts as unlocked and the lock is not looked up at all.
    state.voskLock.isLocked = !state.voskAccount && VoskAuth::isSessionLocked();
    state.chatGPTLock.isLocked = !state.chatGPTAccount && duzudevi::ChatGPTAuth::isSignInLocked();
}

QCoro::Task<bool> unlockVoskSession()
{
    std::function<bool()> unlocking = [] { return VoskAuth::unlockSession(); };
    co_return co_await duzudevi::runInBackground(std::move(unlocking));
}

QCoro::Task<bool> unlockChatGPT()
{
    // The tokens stay inside this function; only whether there were some is passed on.
    std::function<bool()> unlocking = [] { return duzudevi::ChatGPTAuth::unlockStoredTokens().has_value(); };
    co_return co_await duzudevi::runInBackground(std::move(unlocking));
}

void announceUnlocked()
{
    AppNotifications::shared().postOpenAIKeyDidChange();
    AppNotifications::shared().postVoskAuthDidChange();
    duzudevi::ChatGPTAuth::notifyChange();
}

} // namespace vosk::SavedSignInLocks
