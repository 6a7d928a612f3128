/*
 * Checks that the accounts sheet's texts, visible rows and enabled buttons follow from a state
 * value alone. A test fills a state, passes it to a function that returns the content, and
 * compares the fields, mostly through tables of cases. One fixture goes further: it saves two
 * sign-ins in an in-memory keyring, locks it, fills the state from the real stores and presses
 * Unlock for each row. That part swaps process-wide stores, so its setup and teardown have to
 * mirror each other.
 */
#include "Core/Accounts/AccountsSheetContent.h"

#include "Core/Accounts/SavedSignInLocks.h"
#include "Core/Backend/VoskAuth.h"
#include "Core/Backend/VoskSessionStore.h"

#include "ChatGPTAuth/ChatGPTTokenStore.h"
#include "Json/JsonText.h"
#include "Keychain/KeychainManager.h"

#include "InMemoryKeychainBackend.h"
#include "RunTask.h"
#include "ScopedUserDefaults.h"

#include <gtest/gtest.h>

namespace vosk {
namespace {

using duzudevi::ChatGPTAccount;
using duzudevi::OpenAIAuthMode;
using Content = AccountsSheetContent;

// A default state can't sign in with either provider, so this base turns both on; tests then
// switch off what their case is about.
AccountsSheetState signedOut()
{
    AccountsSheetState state;
    state.canSignInWithApple = true;
    state.canSignInWithGoogle = true;
    return state;
}

TEST(AccountsSheetContent, TheTarnwickAccountShowsWhoIsSignedInOrTheSignInsThatCanRun)
{
    struct Case {
        const char* name;
        AccountsSheetState state;
        QString status;
        bool signOut, signIns, apple, google;
        std::optional<QString> progress;
    };
    // The e-mail is wrapped in spaces that must be trimmed, and in the next state a blank one must
    // give way to the name. With neither, the status names nobody.
    AccountsSheetState withEmail;
    withEmail.voskAccount = VoskAccount{QStringLiteral("7"), QStringLiteral(" ada@example.com "), QStringLiteral("Ada")};
    AccountsSheetState withNameOnly;
    withNameOnly.voskAccount = VoskAccount{QStringLiteral("7"), QStringLiteral("  "), QStringLiteral("Ada L.")};
    AccountsSheetState anonymous;
    anonymous.voskAccount = VoskAccount{QStringLiteral("7"), std::nullopt, std::nullopt};
    AccountsSheetState noGoogle = signedOut();
    noGoogle.canSignInWithGoogle = false;
    AccountsSheetState noBackend;
    // A sign-in under way greys both providers, not just the one chosen, until it ends.
    AccountsSheetState signingIn = signedOut();
    signingIn.voskSigningIn = VoskAuth::Provider::google;
    // The session can arrive while the browser wait is still marked as running; the account then
    // wins and the waiting text goes.
    AccountsSheetState signedInWhileWaiting = withEmail;
    signedInWhileWaiting.voskSigningIn = VoskAuth::Provider::apple;

    const QString waiting = QStringLiteral("Waiting for the sign-in in your browser…");
    // The four flags in a row are sign-out shown, sign-ins shown, Apple enabled and Google
    // enabled. Signed out, the sign-in rows stay visible even where neither can be used.
    const Case cases[] = {
        {"e-mail", withEmail, QStringLiteral("Signed in as ada@example.com"), true, false, false, false, std::nullopt},
        {"name only", withNameOnly, QStringLiteral("Signed in as Ada L."), true, false, false, false, std::nullopt},
        {"neither", anonymous, QStringLiteral("Signed in"), true, false, false, false, std::nullopt},
        {"signed out", signedOut(), QStringLiteral("Not signed in"), false, true, true, true, std::nullopt},
        {"no Google client", noGoogle, QStringLiteral("Not signed in"), false, true, true, false, std::nullopt},
        {"no backend", noBackend, QStringLiteral("Not signed in"), false, true, false, false, std::nullopt},
        {"signing in", signingIn, QStringLiteral("Not signed in"), false, true, false, false, waiting},
        {"the session arrived first", signedInWhileWaiting, QStringLiteral("Signed in as ada@example.com"), true, false,
         false, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Content content = Content::of(c.state);
        EXPECT_EQ(content.voskStatus, c.status);
        EXPECT_EQ(content.showsVoskSignOut, c.signOut);
        EXPECT_EQ(content.showsVoskSignIns, c.signIns);
        EXPECT_EQ(content.isAppleSignInEnabled, c.apple);
        EXPECT_EQ(content.isGoogleSignInEnabled, c.google);
        EXPECT_EQ(content.voskProgress, c.progress);
    }
}

TEST(AccountsSheetContent, ATarnwickSignInErrorShowsWhileSignedOutAsItCame)
{
    AccountsSheetState state = signedOut();
    // The markup in the message has to come through neither escaped nor stripped.
    state.voskSignInError = QStringLiteral("<b>Refused</b>");
    EXPECT_EQ(Content::of(state).voskError, QStringLiteral("<b>Refused</b>"));
    // The old error is still in the state here; having an account is what hides it.
    state.voskAccount = VoskAccount{QStringLiteral("7"), std::nullopt, std::nullopt};
    EXPECT_EQ(Content::of(state).voskError, std::nullopt) << "a later session makes it moot";
}

TEST(AccountsSheetContent, ChatGPTShowsTheAccountAndPlanOrSignInAndWhySignInIsNeeded)
{
    struct Case {
        const char* name;
        std::optional<ChatGPTAccount> account;
        bool expired, signingIn;
        QString status;
        std::optional<QString> plan;
        bool signIn, signInEnabled, signOut;
        std::optional<QString> progress;
    };
    // Plan names are turned into readable ones: plus becomes Plus and PROLITE becomes Pro Lite,
    // while an empty plan gives no plan line.
    const ChatGPTAccount plus{QStringLiteral("a-1"), QStringLiteral("ada@example.com"), QStringLiteral("plus")};
    const ChatGPTAccount proLite{QStringLiteral("a-1"), QStringLiteral("ada@example.com"), QStringLiteral("PROLITE")};
    const ChatGPTAccount noPlan{QStringLiteral("a-1"), std::nullopt, QStringLiteral("")};
    const QString signedIn = QStringLiteral("Signed in as ada@example.com");
    // With an account the row offers sign-out, without one sign-in. Expiry changes the status text
    // but leaves the button enabled, while a sign-in under way keeps the button visible and
    // disables it.
    const Case cases[] = {
        {"plus", plus, false, false, signedIn, QStringLiteral("Plan: Plus"), false, false, true, std::nullopt},
        {"pro lite", proLite, false, false, signedIn, QStringLiteral("Plan: Pro Lite"), false, false, true, std::nullopt},
        {"no e-mail, no plan", noPlan, false, false, QStringLiteral("Signed in"), std::nullopt, false, false, true,
         std::nullopt},
        {"signed out", std::nullopt, false, false, QStringLiteral("Not signed in"), std::nullopt, true, true, false,
         std::nullopt},
        {"expired", std::nullopt, true, false, QStringLiteral("Your ChatGPT sign-in has expired."), std::nullopt, true,
         true, false, std::nullopt},
        {"signing in", std::nullopt, false, true, QStringLiteral("Not signed in"), std::nullopt, true, false, false,
         QStringLiteral("Waiting for the sign-in in your browser…")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AccountsSheetState state;
        state.chatGPTAccount = c.account;
        state.isChatGPTExpired = c.expired;
        state.isChatGPTSigningIn = c.signingIn;
        const Content content = Content::of(state);
        EXPECT_EQ(content.chatGPTStatus, c.status);
        EXPECT_EQ(content.chatGPTPlan, c.plan);
        EXPECT_EQ(content.showsChatGPTSignIn, c.signIn);
        EXPECT_EQ(content.isChatGPTSignInEnabled, c.signInEnabled);
        EXPECT_EQ(content.showsChatGPTSignOut, c.signOut);
        EXPECT_EQ(content.chatGPTProgress, c.progress);
    }
}

TEST(AccountsSheetContent, AChatGPTSignInTheBuildCannotMakeIsGreyedWithTheReason)
{
    AccountsSheetState state;
    // The button stays visible but disabled, and the reason takes the place of the usual "Not
    // signed in" status.
    state.canSignInWithChatGPT = false;
    const Content content = Content::of(state);
    EXPECT_TRUE(content.showsChatGPTSignIn);
    EXPECT_FALSE(content.isChatGPTSignInEnabled);
    EXPECT_EQ(content.chatGPTStatus, QStringLiteral("This build of Tarnwick can't sign in to ChatGPT."));
}

// A sign-in whose renewed tokens wait in memory for the keyring says so on its row.
TEST(AccountsSheetContent, ASignInRenewedWhileTheKeyringWasLockedSaysItIsKeptOnlyUntilTheAppQuits)
{
    const QString kept = QStringLiteral("The keyring is locked, so the renewed sign-in is kept only until Tarnwick "
                                        "quits. Unlock the keyring to save it.");
    AccountsSheetState state;
    state.voskAccount = VoskAccount{QStringLiteral("7"), QStringLiteral("ada@example.com"), std::nullopt};
    state.chatGPTAccount = ChatGPTAccount{QStringLiteral("a-1"), QStringLiteral("ada@example.com"), std::nullopt};
    // With both accounts present and nothing unsaved there is no error, so the text below can come
    // only from the two flags.
    EXPECT_EQ(Content::of(state).voskError, std::nullopt);
    EXPECT_EQ(Content::of(state).chatGPTError, std::nullopt);
    state.isVoskSessionUnsaved = true;
    state.isChatGPTUnsaved = true;
    const Content content = Content::of(state);
    EXPECT_EQ(content.voskError, kept);
    EXPECT_EQ(content.chatGPTError, kept);
    // An unsaved renewal is still a working sign-in, so both accounts keep their sign-out.
    EXPECT_TRUE(content.showsVoskSignOut && content.showsChatGPTSignOut);
}

TEST(AccountsSheetContent, TheKeyFieldAndSaveBelongToAPIKeyModeAndRemoveToAStoredKey)
{
    struct Case {
        const char* name;
        OpenAIAuthMode mode;
        std::optional<QString> masked;
        bool typed;
        bool showsStored;
        QString stored;
        bool removeEnabled, showsEntry, saveEnabled;
    };
    const QString masked = QStringLiteral("sk-a****wxyz");
    const QString saved = QStringLiteral("Saved key: sk-a****wxyz");
    const QString none = QStringLiteral("No key saved");
    // Four rules meet in this table. The stored-key row shows in key mode or when a key is kept,
    // Remove needs a kept key, the entry shows in key mode, and Save needs key mode and typed
    // text. Text typed before switching to ChatGPT mode, as in the first case, enables nothing.
    const Case cases[] = {
        {"ChatGPT mode, no key", OpenAIAuthMode::chatGPT, std::nullopt, true, false, none, false, false, false},
        {"ChatGPT mode, a key kept", OpenAIAuthMode::chatGPT, masked, false, true, saved, true, false, false},
        {"key mode, nothing typed", OpenAIAuthMode::apiKey, std::nullopt, false, true, none, false, true, false},
        {"key mode, typed", OpenAIAuthMode::apiKey, std::nullopt, true, true, none, false, true, true},
        {"key mode, stored and typed", OpenAIAuthMode::apiKey, masked, true, true, saved, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AccountsSheetState state;
        state.authMode = c.mode;
        state.maskedKey = c.masked;
        state.hasTypedKey = c.typed;
        const Content content = Content::of(state);
        EXPECT_EQ(content.authMode, c.mode);
        EXPECT_EQ(content.showsStoredKey, c.showsStored);
        EXPECT_EQ(content.storedKey, c.stored);
        EXPECT_EQ(content.isRemoveEnabled, c.removeEnabled);
        EXPECT_EQ(content.showsKeyEntry, c.showsEntry);
        EXPECT_EQ(content.isSaveEnabled, c.saveEnabled);
        EXPECT_FALSE(content.showsUnlockKey);
    }
}

TEST(AccountsSheetContent, AKeyTheKeyringKeepsLockedReadsAsSavedWithUnlockBesideItInEitherMode)
{
    struct Case {
        const char* name;
        OpenAIAuthMode mode;
        bool unlocking;
    };
    const Case cases[] = {
        {"ChatGPT mode", OpenAIAuthMode::chatGPT, false},
        {"key mode", OpenAIAuthMode::apiKey, false},
        {"key mode, the prompt waiting", OpenAIAuthMode::apiKey, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AccountsSheetState state;
        state.authMode = c.mode;
        // No masked key is set, since a locked one can't be read, yet the row must not say that no
        // key is saved.
        state.isKeyLocked = true;
        state.isUnlockingKey = c.unlocking;
        const Content content = Content::of(state);
        EXPECT_TRUE(content.showsStoredKey);
        EXPECT_EQ(content.storedKey, QStringLiteral("Key saved, but the keyring is locked"));
        EXPECT_TRUE(content.showsUnlockKey);
        EXPECT_EQ(content.isUnlockEnabled, !c.unlocking) << "a second press would prompt again";
        EXPECT_FALSE(content.isRemoveEnabled);
    }
}

// A Tarnwick session and a ChatGPT sign-in saved in a keyring that then
// locks, as one that starts locked at every login; the person dismisses the
// keyring's prompt until told otherwise.
class LockedSignInsContentTest : public ::testing::Test {
protected:
    using Operation = testsupport::InMemoryKeychainBackend::Operation;

    // Installing the in-memory keyring hands back the one it replaces, kept for the destructor.
    // Members are initialised in the order they are declared, so keychain must stay declared
    // before m_previousKeychain, or a pointer not yet constructed would be installed.
    LockedSignInsContentTest()
        : m_previousKeychain(duzudevi::KeychainManager::shared().setBackend(keychain))
    {
        // The token store is shared by the whole process, so what an earlier test left there is
        // dropped before this one's tokens are saved.
        duzudevi::ChatGPTAuth::resetTokenStoreForTesting();
        // The session is split: the refresh token goes into the keyring, the account's description
        // into the user defaults. The ChatGPT sign-in below keeps its tokens and account together
        // in one keyring item.
        keychain->putItem(VoskAuth::SessionStore::keychainService, VoskAuth::SessionStore::refreshTokenKey, "refresh-1");
        defaults->setValue(VoskAuth::SessionStore::accountKey,
                           QString::fromUtf8(duzudevi::JsonText::compact(voskAccount.toJson())));
        duzudevi::ChatGPTAuth::StoredTokens tokens;
        tokens.accessToken = QStringLiteral("access-1");
        tokens.refreshToken = QStringLiteral("refresh-2");
        tokens.account = chatGPTAccount;
        keychain->putItem(duzudevi::ChatGPTAuth::tokensKeychainService, duzudevi::ChatGPTAuth::tokensKeychainAccount,
                          duzudevi::JsonText::compact(tokens.toJson()));
        // The items go in before the lock closes, which leaves two saved sign-ins that can't be
        // read.
        keychain->lock();
        keychain->setUnlockAccepted(false);
    }

    ~LockedSignInsContentTest() override
    {
        // Without this reset and the restored backend, later tests in the process would work on
        // this fixture's tokens and keyring.
        duzudevi::ChatGPTAuth::resetTokenStoreForTesting();
        duzudevi::KeychainManager::shared().setBackend(m_previousKeychain);
    }

    // The sign-in rows as the sheet reads them from the stores, keeping what
    // the sheet itself knows (the last Unlock's answer). The ChatGPT state
    // has the person as signed in before, so signed out would read expired.
    void read(AccountsSheetState& state) const
    {
        state.canSignInWithApple = true;
        state.canSignInWithGoogle = true;
        state.voskAccount = VoskAuth::currentAccount();
        state.chatGPTAccount = duzudevi::ChatGPTAuth::currentAccount();
        state.isChatGPTExpired = !state.chatGPTAccount;
        SavedSignInLocks::readInto(state);
    }

    // The two accounts have different e-mails, so a row that showed the other's account would
    // fail.
    const VoskAccount voskAccount{QStringLiteral("7"), QStringLiteral("ada@example.com"), QStringLiteral("Ada")};
    const ChatGPTAccount chatGPTAccount{QStringLiteral("a-1"), QStringLiteral("bo@example.com"), QStringLiteral("plus")};
    std::shared_ptr<testsupport::InMemoryKeychainBackend> keychain = std::make_shared<testsupport::InMemoryKeychainBackend>();
    testsupport::ScopedUserDefaults defaults;

private:
    std::shared_ptr<duzudevi::KeychainBackend> m_previousKeychain;
};

TEST_F(LockedSignInsContentTest, ALockedSignInReadsAsSavedWithUnlockUntilAnAcceptedUnlockShowsTheAccount)
{
    // What one row of the sheet shows, whichever row it is.
    struct Row {
        QString status;
        bool signIn, signOut, unlock, unlockEnabled;
        std::optional<QString> error;
    };
    struct Case {
        const char* name;
        // A pointer to member picks the lock in the state that belongs to the row, so one loop can
        // drive both sign-ins. The functions beside it press that row's Unlock and gather its
        // fields.
        SignInLock AccountsSheetState::*lock;
        std::function<QCoro::Task<bool>()> unlock;
        std::function<Row(const Content&)> row;
        QString signedIn;
    };
    const Case cases[] = {
        {"Tarnwick", &AccountsSheetState::voskLock, SavedSignInLocks::unlockVoskSession,
         [](const Content& c) {
             return Row{c.voskStatus, c.showsVoskSignIns, c.showsVoskSignOut, c.showsVoskUnlock, c.isVoskUnlockEnabled,
                        c.voskError};
         },
         QStringLiteral("Signed in as ada@example.com")},
        {"ChatGPT", &AccountsSheetState::chatGPTLock, SavedSignInLocks::unlockChatGPT,
         [](const Content& c) {
             return Row{c.chatGPTStatus, c.showsChatGPTSignIn, c.showsChatGPTSignOut, c.showsChatGPTUnlock,
                        c.isChatGPTUnlockEnabled, c.chatGPTError};
         },
         QStringLiteral("Signed in as bo@example.com")},
    };
    const QString lockedLine = QStringLiteral("Sign-in saved, but the keyring is locked");
    const QString stillLocked = QStringLiteral("The keyring is still locked, so the sign-in can't be read.");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first round ends with the keyring open and its prompt accepted, so each round locks
        // it again and goes back to dismissing the prompt.
        keychain->lock();
        keychain->setUnlockAccepted(false);
        // By the second round both sign-ins have been read, since a read fills both rows.
        // Resetting the token store keeps tokens remembered from the open keyring from hiding the
        // lock.
        duzudevi::ChatGPTAuth::resetTokenStoreForTesting();
        // The backend's count runs on across rounds, so prompts are measured from here.
        const int promptsBefore = keychain->callCount(Operation::unlock);
        AccountsSheetState state;
        read(state);

        Row row = c.row(Content::of(state));
        // The state counts ChatGPT as expired whenever no account can be read, so this row also
        // shows that the lock takes precedence over expiry.
        EXPECT_EQ(row.status, lockedLine) << "a locked sign-in reads as signed out";
        EXPECT_FALSE(row.signIn) << "a sign-in would replace the saved one";
        EXPECT_FALSE(row.signOut);
        EXPECT_TRUE(row.unlock && row.unlockEnabled);
        EXPECT_EQ(row.error, std::nullopt);
        (state.*c.lock).isUnlocking = true;
        EXPECT_FALSE(c.row(Content::of(state)).unlockEnabled) << "a second press would prompt again";
        EXPECT_EQ(keychain->callCount(Operation::unlock), promptsBefore) << "a read prompted";

        // Declined: still saved, still locked, and said so.
        (state.*c.lock) = {false, false, !testsupport::runTask(c.unlock())};
        // The dismissed prompt returned false, which the line above stores as a failed unlock in
        // the lock's third field. Reading the stores again must leave that field alone, or the
        // error below would vanish.
        read(state);
        row = c.row(Content::of(state));
        EXPECT_EQ(row.status, lockedLine);
        EXPECT_EQ(row.error, stillLocked);
        EXPECT_TRUE(row.unlock && row.unlockEnabled && !row.signIn);

        // The same press with the prompt accepted opens the keyring, and the next read finds the
        // account.
        keychain->setUnlockAccepted(true);
        (state.*c.lock) = {false, false, !testsupport::runTask(c.unlock())};
        read(state);
        row = c.row(Content::of(state));
        EXPECT_EQ(row.status, c.signedIn);
        EXPECT_TRUE(row.signOut);
        EXPECT_FALSE(row.unlock || row.signIn);
        EXPECT_EQ(row.error, std::nullopt);
        EXPECT_EQ(keychain->callCount(Operation::unlock) - promptsBefore, 2) << "one prompt for each press";
        // Unlocking must not cost the person anything: nothing was removed, and both saved items
        // are still there.
        EXPECT_EQ(keychain->callCount(Operation::remove), 0);
        EXPECT_EQ(keychain->itemCount(), 2);
    }
}

TEST(AccountsSheetContent, KeyNoticesSayWhatHappenedAndFailuresReadAsErrors)
{
    // The flag in each message tells an error from a plain notice. Saved and removed are notices,
    // the four failures are errors, and with no notice there is no message.
    const std::pair<APIKeyNotice, std::optional<Content::Message>> cases[] = {
        {APIKeyNotice::none, std::nullopt},
        {APIKeyNotice::saved, Content::Message{QStringLiteral("Key saved."), false}},
        {APIKeyNotice::notPlausible,
         Content::Message{QStringLiteral("That doesn't look like an OpenAI API key. A key starts with \"sk-\" and is at "
                                         "least 20 characters long."),
                          true}},
        {APIKeyNotice::notStored,
         Content::Message{QStringLiteral("The key wasn't saved: no keyring (Secret Service) is available to keep it. "
                                         "Nothing was stored."),
                          true}},
        {APIKeyNotice::removed, Content::Message{QStringLiteral("Key removed."), false}},
        {APIKeyNotice::notRemoved, Content::Message{QStringLiteral("The key couldn't be removed from the keyring."), true}},
        {APIKeyNotice::notUnlocked,
         Content::Message{QStringLiteral("The keyring is still locked, so the key can't be read."), true}},
    };
    for (const auto& [notice, message] : cases) {
        // The notice is traced as a number, which names the failing case.
        SCOPED_TRACE(int(notice));
        AccountsSheetState state;
        state.keyNotice = notice;
        EXPECT_EQ(Content::of(state).keyMessage, message);
    }
}

TEST(AccountsSheetContent, EditingTheKeyDropsOnlyARefusalOfTheTextThatWasThere)
{
    // The first two notices refuse the typed text itself, so they lapse once it changes. The next
    // three tell of the stored key, which editing the field doesn't touch, and stay as they are.
    const std::pair<APIKeyNotice, APIKeyNotice> cases[] = {
        {APIKeyNotice::notPlausible, APIKeyNotice::none}, {APIKeyNotice::notStored, APIKeyNotice::none},
        {APIKeyNotice::saved, APIKeyNotice::saved},       {APIKeyNotice::removed, APIKeyNotice::removed},
        {APIKeyNotice::notRemoved, APIKeyNotice::notRemoved}, {APIKeyNotice::none, APIKeyNotice::none},
    };
    for (const auto& [before, after] : cases) {
        SCOPED_TRACE(int(before));
        EXPECT_EQ(Content::noticeAfterEditingKey(before), after);
    }
}

} // namespace
} // namespace vosk
