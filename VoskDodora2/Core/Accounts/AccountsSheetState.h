#pragma once

#include "Core/Identity/VoskAccount.h"
#include "Core/Identity/VoskAuthProvider.h"

#include "ChatGPTAuth/ChatGPTAccount.h"
#include "Providers/OpenAIAuthMode.h"

#include <QString>

#include <optional>

namespace vosk {

// What the last press of Save or Remove in the key section came to.
enum class APIKeyNotice {
    none,
    saved,
    // Refused before the keyring was asked.
    notPlausible,
    // The keyring would not keep it; nothing was stored.
    notStored,
    // The person dismissed the keyring's unlock prompt; nothing was stored.
    saveCancelled,
    removed,
    notRemoved,
    // The keyring keeps the key locked, so it stays.
    removeLocked,
    // Unlock was pressed and the keyring stayed locked.
    notUnlocked,
};

// A saved sign-in that the keyring keeps locked, as its row shows it.
struct SignInLock {
    // Saved, but the keyring is locked: it cannot be read, only unlocked.
    bool isLocked = false;
    // Unlock was pressed and the keyring's prompt waits for the person.
    bool isUnlocking = false;
    // The last Unlock left the keyring locked.
    bool stayedLocked = false;

    bool operator==(const SignInLock&) const = default;
};

// Everything the accounts sheet shows, read from the stores at one moment.
// The key itself is never part of it: only its masked form.
struct AccountsSheetState {
    // The Tarnwick account.
    std::optional<VoskAccount> voskAccount;
    // Whether each sign-in could run in this build (a backend address, and
    // for Google a configured client).
    bool canSignInWithApple = false;
    bool canSignInWithGoogle = false;
    // The sign-in this sheet started and that has not ended yet.
    std::optional<VoskAuth::Provider> voskSigningIn;
    // The session's renewed tokens wait in memory for the keyring.
    bool isVoskSessionUnsaved = false;
    std::optional<QString> voskSignInError;
    SignInLock voskLock;

    // ChatGPT.
    std::optional<duzudevi::ChatGPTAccount> chatGPTAccount;
    // False only in a build without the ChatGPT client id.
    bool canSignInWithChatGPT = true;
    // Refreshed tokens wait in memory for the keyring.
    bool isChatGPTUnsaved = false;
    bool isChatGPTExpired = false;
    bool isChatGPTSigningIn = false;
    std::optional<QString> chatGPTSignInError;
    SignInLock chatGPTLock;

    // The OpenAI API key.
    duzudevi::OpenAIAuthMode authMode = duzudevi::OpenAIAuthMode::chatGPT;
    // The stored key as AIProviderSettings::maskedAPIKey gives it; none
    // while no key is stored.
    std::optional<QString> maskedKey;
    // A key is saved but the keyring stays locked, so it has no masked form.
    bool isKeyLocked = false;
    // Unlock was pressed and the keyring's prompt waits for the person.
    bool isUnlockingKey = false;
    // Whether the field holds anything but white space.
    bool hasTypedKey = false;
    APIKeyNotice keyNotice = APIKeyNotice::none;

    bool operator==(const AccountsSheetState&) const = default;
};

} // namespace vosk
