#pragma once

#include "Core/Accounts/AccountsSheetState.h"

#include <QCoroTask>

// The saved sign-ins (the Tarnwick session and the ChatGPT tokens) while
// the keyring keeps them locked, as OpenAIKeyEntry is for the key: a locked
// sign-in is saved, never signed out, and only a person's press unlocks it.
namespace vosk::SavedSignInLocks {

// Marks each sign-in the state shows no account for as locked when the
// keyring keeps it so; reads never prompt.
void readInto(AccountsSheetState& state);

// Each shows the keyring's own prompt once; the wait for the person's
// answer runs off the main thread. True when the sign-in reads afterwards;
// the caller announces it.
QCoro::Task<bool> unlockVoskSession();
QCoro::Task<bool> unlockChatGPT();

// The keyring opened, by whatever prompt: every saved credential may read
// now, so each is announced, and what shows one reads it again.
void announceUnlocked();

} // namespace vosk::SavedSignInLocks
