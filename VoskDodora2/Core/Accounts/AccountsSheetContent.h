#pragma once

#include "Core/Accounts/AccountsSheetState.h"

#include <QString>

#include <optional>

namespace vosk {

// What the accounts sheet draws for a state: which rows show, which buttons
// take presses, and every text. Pure; names, addresses, plans and errors
// come from outside and are meant to be shown as plain text.
struct AccountsSheetContent {
    struct Message {
        QString text;
        bool isError = false;

        bool operator==(const Message&) const = default;
    };

    // The Tarnwick account: the account line, then either Sign Out or the
    // two sign-ins; a session the keyring keeps locked has Unlock alone.
    QString voskStatus;
    bool showsVoskSignOut = false;
    bool showsVoskSignIns = false;
    bool isAppleSignInEnabled = false;
    bool isGoogleSignInEnabled = false;
    bool showsVoskUnlock = false;
    bool isVoskUnlockEnabled = false;
    // While a sign-in waits for the browser, with a Cancel beside it.
    std::optional<QString> voskProgress;
    std::optional<QString> voskError;

    // ChatGPT: the account line and the plan, then Sign In or Sign Out; a
    // sign-in the keyring keeps locked has Unlock alone.
    QString chatGPTStatus;
    std::optional<QString> chatGPTPlan;
    bool showsChatGPTSignIn = false;
    bool isChatGPTSignInEnabled = false;
    bool showsChatGPTSignOut = false;
    bool showsChatGPTUnlock = false;
    bool isChatGPTUnlockEnabled = false;
    std::optional<QString> chatGPTProgress;
    std::optional<QString> chatGPTError;

    // The OpenAI API key: the mode always; the stored key line and Remove
    // in API-key mode or while a key is stored (also one the keyring keeps
    // locked, which has Unlock beside it); the field and Save in API-key
    // mode only, since a key is sent only then.
    duzudevi::OpenAIAuthMode authMode = duzudevi::OpenAIAuthMode::chatGPT;
    bool showsStoredKey = false;
    QString storedKey;
    bool isRemoveEnabled = false;
    bool showsUnlockKey = false;
    bool isUnlockEnabled = false;
    bool showsKeyEntry = false;
    bool isSaveEnabled = false;
    std::optional<Message> keyMessage;

    bool operator==(const AccountsSheetContent&) const = default;

    static AccountsSheetContent of(const AccountsSheetState& state);
    static std::optional<Message> messageOf(APIKeyNotice notice);
    // The notice once the person edits the typed key: a refusal of the text
    // that was there no longer applies; the rest stay.
    static APIKeyNotice noticeAfterEditingKey(APIKeyNotice notice);
};

} // namespace vosk
