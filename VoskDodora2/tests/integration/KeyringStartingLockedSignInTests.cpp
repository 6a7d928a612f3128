// The saved sign-ins and keys on a real gnome-keyring-daemon that loads the
// login collection locked, as a session started without the person's
// password does; keychain-integration.sh starts the first daemon, and each
// test starts another on its files. The keyring's prompts go to a prompter
// of the test's own, which answers each as told. Nothing else may share the
// process.

#include "Core/ApiKeys/ApiKeyKeyring.h"
#include "Core/Backend/VoskAuth.h"
#include "Core/Backend/VoskAuthSignIn.h"
#include "Core/Backend/VoskAuthSignOut.h"
#include "Support/VoskBackendFixture.h"

#include "ChatGPTAuth/AIProviderSettings.h"
#include "ChatGPTAuth/ChatGPTTokenStore.h"
#include "Keychain/SecretServiceKeychainBackend.h"
#include "LockedKeyring.h"

namespace vosk {
namespace {

using duzudevi::KeychainChange;
using duzudevi::KeychainLookup;
using duzudevi::KeychainManager;
using testsupport::FakeVoskBackend;
using testsupport::KeyringPromptCounter;
using testsupport::LockedKeyringDaemon;
namespace Store = VoskAuth::SessionStore;

// The account lives in the settings, not in the keyring, so the tests can compare it while the
// collection is still locked. The first test's last check repeats the id as a literal, so the two
// must change together.
const QString savedAccountJson = QStringLiteral(R"({"id":"saved-before-the-restart"})");

// Each test runs in the same order: start the daemon unlocked, save, restart it locked, act, and
// read the items back only once the collection is unlocked again.
class KeyringStartingLockedSignInTest : public testing::VoskBackendFixture {
protected:
    KeyringStartingLockedSignInTest()
    {
        // The base fixture and the daemon member are both constructed before this body runs, so
        // this backend replaces any the base set and is made while the daemon object exists.
        KeychainManager::shared().setBackend(std::make_shared<duzudevi::SecretServiceKeychainBackend>());
    }

    // A session the backend knows, saved in the keyring before it locks.
    FakeVoskBackend::Tokens saveSession()
    {
        const FakeVoskBackend::Tokens tokens = backend.issueTokens();
        // EXPECT rather than ASSERT, because GoogleTest's ASSERT macros need a function returning
        // void and this one returns the tokens. A failed save is therefore reported but doesn't
        // stop the test.
        EXPECT_TRUE(KeychainManager::shared().save(Store::keychainService, Store::accessTokenKey, tokens.accessToken, true));
        EXPECT_TRUE(KeychainManager::shared().save(Store::keychainService, Store::refreshTokenKey, tokens.refreshToken, true));
        defaults->setValue(Store::accountKey, savedAccountJson);
        return tokens;
    }

    // Keeps only the lookup's value and drops whatever else it reports, so an empty answer doesn't
    // say why. Call it once the collection is unlocked.
    static std::optional<QString> stored(const QString& service, const QString& account)
    {
        return KeychainManager::shared().lookup(service, account).value;
    }

    // A QCoro task starts running at the call, not when it is awaited, so the answer to the next
    // prompt has to be set before this is called.
    static QCoro::Task<VoskAuth::SignIn> signInWithApple()
    {
        return VoskAuth::signIn(VoskAuth::Provider::apple, QStringLiteral("identity-token"), std::nullopt, std::nullopt);
    }

    // Destroyed before the base fixture's own members, as derived members are.
    LockedKeyringDaemon daemon;
};

} // namespace

TEST_F(KeyringStartingLockedSignInTest, ASignInWhoseUnlockIsDismissedKeepsTheSavedSessionAndRevokesTheNewOne)
{
    daemon.restartUnlocked(LockedKeyringDaemon::Prompts::toTestPrompter);
    const FakeVoskBackend::Tokens saved = saveSession();
    daemon.restartLocked(LockedKeyringDaemon::Prompts::toTestPrompter);
    // Created after the last restart, so the count covers what the sign-in does and not the setup.
    KeyringPromptCounter prompts;
    // Without a locked session no unlock would be needed, and the checks below would prove nothing
    // about dismissing one.
    ASSERT_TRUE(VoskAuth::isSessionLocked());

    LockedKeyringDaemon::dismissNextPrompt();
    const VoskAuthError failed = testing::errorOf<VoskAuthError>(signInWithApple());
    EXPECT_EQ(failed.kind(), VoskAuthError::Kind::unlockCancelled) << failed.message().toStdString();
    EXPECT_EQ(failed.message(), QStringLiteral("Unlocking the keyring was cancelled, so the sign-in wasn't saved. "
                                               "Nothing was changed."));
    EXPECT_FALSE(LockedKeyringDaemon::isPromptPending());
    EXPECT_EQ(prompts.count(), 1) << "one sign-in prompted more than once";
    EXPECT_EQ(defaults->string(Store::accountKey), savedAccountJson) << "the saved account was removed";
    EXPECT_TRUE(VoskAuth::isSessionLocked()) << "the saved session no longer reads as locked";

    // The sign-in can fail before its revocation has reached the backend, so the list is read only
    // after this wait.
    ASSERT_TRUE(waitForRevocations());
    const QStringList revoked = backend.revokedRefreshTokens();
    ASSERT_EQ(revoked.size(), 1) << "the session the backend started for the sign-in was left alive";
    // Exactly one token was revoked and it isn't the saved one, which leaves the one issued for
    // the failed sign-in.
    EXPECT_NE(revoked.first(), saved.refreshToken) << "the saved session was revoked";

    // Comes after the checks that need the collection locked; the stored tokens can be compared
    // only from here on.
    LockedKeyringDaemon::unlockWithPassword();
    EXPECT_EQ(stored(Store::keychainService, Store::refreshTokenKey), saved.refreshToken);
    EXPECT_EQ(stored(Store::keychainService, Store::accessTokenKey), saved.accessToken);
    ASSERT_TRUE(VoskAuth::currentAccount());
    EXPECT_EQ(VoskAuth::currentAccount()->id, QStringLiteral("saved-before-the-restart"));
}

TEST_F(KeyringStartingLockedSignInTest, ASignInWhoseUnlockIsAcceptedReplacesTheSavedSessionAndRevokesIt)
{
    daemon.restartUnlocked(LockedKeyringDaemon::Prompts::toTestPrompter);
    const FakeVoskBackend::Tokens saved = saveSession();
    daemon.restartLocked(LockedKeyringDaemon::Prompts::toTestPrompter);
    KeyringPromptCounter prompts;

    LockedKeyringDaemon::acceptNextPrompt();
    testsupport::runTask(signInWithApple());
    EXPECT_FALSE(LockedKeyringDaemon::isPromptPending());
    EXPECT_EQ(prompts.count(), 1) << "one sign-in prompted more than once";

    // No password unlock is needed here, since the accepted prompt has already opened the
    // collection.
    const std::optional<QString> refreshToken = stored(Store::keychainService, Store::refreshTokenKey);
    ASSERT_TRUE(refreshToken);
    EXPECT_NE(*refreshToken, saved.refreshToken);
    EXPECT_NE(defaults->string(Store::accountKey), savedAccountJson);
    ASSERT_TRUE(waitForRevocations());
    // Comparing the whole list also shows that the new session wasn't revoked along with the old
    // one.
    EXPECT_EQ(backend.revokedRefreshTokens(), QStringList{saved.refreshToken})
        << "the session the sign-in replaced stays alive at the backend";
}

TEST_F(KeyringStartingLockedSignInTest, EveryDeleteAndMoveWhileLockedAnswersLockedAndLeavesEveryItem)
{
    daemon.restartUnlocked(LockedKeyringDaemon::Prompts::toTestPrompter);
    const FakeVoskBackend::Tokens saved = saveSession();
    const QString chatGPTTokens = QStringLiteral(R"({"saved":"before the restart"})");
    const QString apiKey = QStringLiteral("sk-saved-before-the-restart-0123");
    const ApiKeyKeyring::Item appKey{QStringLiteral("project-1"), QStringLiteral("."), QStringLiteral("MAPS_KEY")};
    // Differs from appKey only in its second field, "app" instead of ".", so a value found here
    // could only come from the move.
    const ApiKeyKeyring::Item movedAppKey{QStringLiteral("project-1"), QStringLiteral("app"), QStringLiteral("MAPS_KEY")};
    const QString appKeyValue = QStringLiteral("maps-value");
    ASSERT_TRUE(KeychainManager::shared().save(duzudevi::ChatGPTAuth::tokensKeychainService,
                                               duzudevi::ChatGPTAuth::tokensKeychainAccount, chatGPTTokens, true));
    ASSERT_TRUE(duzudevi::AIProviderSettings::saveAPIKey(apiKey, duzudevi::AIProvider::openAI));
    ASSERT_TRUE(ApiKeyKeyring::save(appKey, appKeyValue));
    daemon.restartLocked(LockedKeyringDaemon::Prompts::toTestPrompter);
    // Restarting the daemon leaves this process's memory as it was, so the token store is reset to
    // begin as it would after a real restart.
    duzudevi::ChatGPTAuth::resetTokenStoreForTesting();
    KeyringPromptCounter prompts;

    struct Case {
        const char* name;
        std::function<KeychainChange()> change;
    };
    const Case cases[] = {
        {"Tarnwick sign-out", [] { return VoskAuth::signOut(); }},
        {"ChatGPT sign-out", [] { return duzudevi::ChatGPTAuth::signOut(); }},
        {"the key's Remove", [] { return duzudevi::AIProviderSettings::deleteAPIKey(duzudevi::AIProvider::openAI); }},
        {"an app key's move", [&] { return ApiKeyKeyring::move(appKey, movedAppKey); }},
    };
    // A failed case doesn't end the loop, so all four changes run against the same locked
    // collection, and the trace names the one that failed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.change(), KeychainChange{KeychainChange::Outcome::locked}) << "it did nothing and said done";
    }
    // One counter spans all four changes, so a prompt from any of them fails here.
    EXPECT_EQ(prompts.count(), 0) << "a delete asked the keyring to prompt";
    EXPECT_EQ(defaults->string(Store::accountKey), savedAccountJson);
    // A sign-out that could not delete its tokens must not end the session at the backend either,
    // or the tokens left in the keyring would be useless.
    EXPECT_TRUE(backend.revokedRefreshTokens().isEmpty());

    LockedKeyringDaemon::unlockWithPassword();
    EXPECT_EQ(stored(Store::keychainService, Store::refreshTokenKey), saved.refreshToken);
    EXPECT_EQ(stored(Store::keychainService, Store::accessTokenKey), saved.accessToken);
    EXPECT_EQ(stored(duzudevi::ChatGPTAuth::tokensKeychainService, duzudevi::ChatGPTAuth::tokensKeychainAccount),
              chatGPTTokens);
    EXPECT_EQ(duzudevi::AIProviderSettings::apiKey(duzudevi::AIProvider::openAI), apiKey);
    EXPECT_EQ(ApiKeyKeyring::value(appKey), appKeyValue);
    // Together with the check above, this shows the move neither removed the old item nor left a
    // copy at the new place.
    EXPECT_EQ(ApiKeyKeyring::value(movedAppKey), std::nullopt);
}

} // namespace vosk
