/*
 * Computes the accounts sheet's texts, visible rows and enabled buttons from one state snapshot.
 * Three independent fill steps, for the Tarnwick account, ChatGPT and the API key, each write
 * their own fields of a content object whose flags start false, so a branch sets only what it
 * turns on. In both account sections a signed-in account wins over a locked keyring, which wins
 * over the signed-out form. Key notices become messages through a separate mapping that also marks
 * which of them are errors.
 */
#include "Core/Accounts/AccountsSheetContent.h"

#include "Core/Accounts/UnsavedSignInText.h"

#include <QCoreApplication>

namespace vosk {

namespace {

QString tr(const char* text)
{
    // The context string is part of the lookup: translations filed under another context are not
    // found.
    return QCoreApplication::translate("AccountsSheet", text);
}

// The e-mail address, else the name; none when the account has neither.
std::optional<QString> shownName(const VoskAccount& account)
{
    // The e-mail comes first, and a blank one counts as missing: an e-mail of two spaces with the
    // name "Ann " gives "Ann".
    for (const std::optional<QString>& candidate : {account.email, account.name}) {
        if (candidate && !candidate->trimmed().isEmpty())
            return candidate->trimmed();
    }
    return std::nullopt;
}

QString waitingText()
{
    return tr("Waiting for the sign-in in your browser…");
}

// The parts of a row whose sign-in the keyring keeps locked.
struct LockedRow {
    // References into the content being filled, so one function can write either account section;
    // the struct must not outlive that content.
    QString& status;
    bool& showsUnlock;
    bool& isUnlockEnabled;
    std::optional<QString>& error;
};

// A locked sign-in reads as saved, never as signed out: Unlock is all it
// offers, since a sign-in would replace what is saved.
void fillLocked(const SignInLock& lock, LockedRow row)
{
    row.status = tr("Sign-in saved, but the keyring is locked");
    row.showsUnlock = true;
    // A second press would prompt again.
    row.isUnlockEnabled = !lock.isUnlocking;
    // Without a failed unlock the error keeps what the caller put there, so an earlier ChatGPT
    // sign-in error stays visible on a locked row.
    if (lock.stayedLocked)
        row.error = tr("The keyring is still locked, so the sign-in can't be read.");
}

void fillVosk(const AccountsSheetState& state, AccountsSheetContent& content)
{
    // The signed-in and locked branches return early, so voskSignInError shows only beside the
    // sign-in buttons.
    if (state.voskAccount) {
        const std::optional<QString> name = shownName(*state.voskAccount);
        content.voskStatus = name ? tr("Signed in as %1").arg(*name) : tr("Signed in");
        content.showsVoskSignOut = true;
        if (state.isVoskSessionUnsaved)
            content.voskError = unsavedSignInText();
        return;
    }
    if (state.voskLock.isLocked) {
        fillLocked(state.voskLock,
                   {content.voskStatus, content.showsVoskUnlock, content.isVoskUnlockEnabled, content.voskError});
        return;
    }
    content.voskStatus = tr("Not signed in");
    content.showsVoskSignIns = true;
    // One sign-in at a time; a provider this build cannot reach stays off.
    const bool idle = !state.voskSigningIn;
    // Both buttons depend on the same idle flag: while a Google sign-in waits, Apple is disabled
    // too.
    content.isAppleSignInEnabled = idle && state.canSignInWithApple;
    content.isGoogleSignInEnabled = idle && state.canSignInWithGoogle;
    if (state.voskSigningIn)
        content.voskProgress = waitingText();
    content.voskError = state.voskSignInError;
}

void fillChatGPT(const AccountsSheetState& state, AccountsSheetContent& content)
{
    // Set before the branches so that a sign-in error shows in each of them. The unsaved-tokens
    // text below gives way to it, while a failed unlock replaces it.
    content.chatGPTError = state.chatGPTSignInError;
    if (const auto& account = state.chatGPTAccount) {
        const bool hasEmail = account->email && !account->email->trimmed().isEmpty();
        content.chatGPTStatus = hasEmail ? tr("Signed in as %1").arg(account->email->trimmed()) : tr("Signed in");
        if (const std::optional<QString> plan = account->planDisplayName())
            content.chatGPTPlan = tr("Plan: %1").arg(*plan);
        content.showsChatGPTSignOut = true;
        if (state.isChatGPTUnsaved && !content.chatGPTError)
            content.chatGPTError = unsavedSignInText();
        return;
    }
    if (state.chatGPTLock.isLocked) {
        fillLocked(state.chatGPTLock, {content.chatGPTStatus, content.showsChatGPTUnlock,
                                       content.isChatGPTUnlockEnabled, content.chatGPTError});
        return;
    }
    content.chatGPTStatus = state.isChatGPTExpired ? tr("Your ChatGPT sign-in has expired.") : tr("Not signed in");
    content.showsChatGPTSignIn = true;
    // Said before any press: the keyring would otherwise prompt for a
    // sign-in that cannot happen.
    if (!state.canSignInWithChatGPT) {
        // Replaces the expired or signed-out status set above. The early return leaves the sign-in
        // button visible but disabled, with no progress text.
        content.chatGPTStatus = tr("This build of Tarnwick can't sign in to ChatGPT.");
        return;
    }
    content.isChatGPTSignInEnabled = !state.isChatGPTSigningIn;
    if (state.isChatGPTSigningIn)
        content.chatGPTProgress = waitingText();
}

void fillKey(const AccountsSheetState& state, AccountsSheetContent& content)
{
    content.authMode = state.authMode;
    const bool usesKey = state.authMode == duzudevi::OpenAIAuthMode::apiKey;
    // In ChatGPT mode the row still appears when a key is stored, readable or locked, so that it
    // can be removed or unlocked there.
    content.showsStoredKey = usesKey || state.maskedKey || state.isKeyLocked;
    if (state.maskedKey)
        content.storedKey = tr("Saved key: %1").arg(*state.maskedKey);
    else if (state.isKeyLocked)
        content.storedKey = tr("Key saved, but the keyring is locked");
    else
        content.storedKey = tr("No key saved");
    // Remove needs a readable key. A locked one offers Unlock first, and a masked key takes
    // precedence if both are set, so the two buttons are not offered together.
    content.isRemoveEnabled = state.maskedKey.has_value();
    content.showsUnlockKey = !state.maskedKey && state.isKeyLocked;
    content.isUnlockEnabled = content.showsUnlockKey && !state.isUnlockingKey;
    content.showsKeyEntry = usesKey;
    // Typed text alone is not enough: in ChatGPT mode the entry field is hidden and Save stays
    // disabled.
    content.isSaveEnabled = usesKey && state.hasTypedKey;
    content.keyMessage = AccountsSheetContent::messageOf(state.keyNotice);
}

} // namespace

AccountsSheetContent AccountsSheetContent::of(const AccountsSheetState& state)
{
    AccountsSheetContent content;
    fillVosk(state, content);
    fillChatGPT(state, content);
    fillKey(state, content);
    return content;
}

std::optional<AccountsSheetContent::Message> AccountsSheetContent::messageOf(APIKeyNotice notice)
{
    // There is no default label, so compilers can warn when a new notice lacks a case. The return
    // after the switch covers values outside the enumerators.
    switch (notice) {
    case APIKeyNotice::none:
        return std::nullopt;
    case APIKeyNotice::saved:
        return Message{tr("Key saved."), false};
    case APIKeyNotice::notPlausible:
        return Message{tr("That doesn't look like an OpenAI API key. A key starts with \"sk-\" and is at least 20 characters "
                          "long."),
                       true};
    case APIKeyNotice::notStored:
        return Message{tr("The key wasn't saved: no keyring (Secret Service) is available to keep it. Nothing was stored."),
                       true};
    case APIKeyNotice::saveCancelled:
        return Message{tr("The key wasn't saved: unlocking the keyring was cancelled. Nothing was changed."), true};
    case APIKeyNotice::removed:
        return Message{tr("Key removed."), false};
    case APIKeyNotice::notRemoved:
        return Message{tr("The key couldn't be removed from the keyring."), true};
    case APIKeyNotice::removeLocked:
        return Message{tr("The key wasn't removed: the keyring is locked. Unlock it, then try again."), true};
    case APIKeyNotice::notUnlocked:
        return Message{tr("The keyring is still locked, so the key can't be read."), true};
    }
    return std::nullopt;
}

APIKeyNotice AccountsSheetContent::noticeAfterEditingKey(APIKeyNotice notice)
{
    // These three notices concern the text just typed, so an edit clears them. The others describe
    // the stored key or the keyring, which typing does not change: removeLocked stays,
    // notPlausible becomes none.
    const bool refusedTheTypedKey = notice == APIKeyNotice::notPlausible || notice == APIKeyNotice::notStored
        || notice == APIKeyNotice::saveCancelled;
    return refusedTheTypedKey ? APIKeyNotice::none : notice;
}

} // namespace vosk
