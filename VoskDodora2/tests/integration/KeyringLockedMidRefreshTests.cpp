// A Tarnwick session's refresh on a real gnome-keyring-daemon that a keyring
// manager locks while the refresh is at the backend, between its read and its
// write. keychain-integration.sh starts the first daemon; the test starts
// another whose prompts go to a prompter of the test's own. Nothing else may
// share the process.

#include "Core/Accounts/KeyringUnlockWatcher.h"
#include "Core/Application/AppNotifications.h"
#include "Core/Backend/VoskAuth.h"
#include "Support/VoskBackendFixture.h"

#include "ChatGPTAuth/AIProviderSettings.h"
#include "Keychain/SecretServiceKeychainBackend.h"
#include "LockedKeyring.h"

namespace vosk {
namespace {

using duzudevi::KeychainManager;
using testsupport::FakeVoskBackend;
using testsupport::KeyringPromptCounter;
using testsupport::LockedKeyringDaemon;
namespace Store = VoskAuth::SessionStore;

class KeyringLockedMidRefreshTest : public testing::VoskBackendFixture {
protected:
    KeyringLockedMidRefreshTest()
    {
        KeychainManager::shared().setBackend(std::make_shared<duzudevi::SecretServiceKeychainBackend>());
    }

    static std::optional<QString> stored(const QString& key)
    {
        return KeychainManager::shared().retrieve(Store::keychainService, key);
    }

    // A keyring manager locks the keyring while the next refresh is at the backend.
    void lockDuringTheNextRefresh()
    {
        QObject::connect(&backend, &FakeVoskBackend::requestReceived, &backend,
                         [this](const testsupport::HttpRequest& request) {
                             if (request.path == QStringLiteral("/auth/refresh") && !m_hasLocked) {
                                 m_hasLocked = true;
                                 LockedKeyringDaemon::lock();
                             }
                         });
    }

    LockedKeyringDaemon daemon;

private:
    bool m_hasLocked = false;
};

} // namespace

TEST_F(KeyringLockedMidRefreshTest, ARefreshWhoseSaveIsDismissedKeepsTheRotatedTokensAndSavesThemOnceUnlocked)
{
    daemon.restartUnlocked(LockedKeyringDaemon::Prompts::toTestPrompter);
    const FakeVoskBackend::Tokens saved = backend.issueTokens();
    ASSERT_TRUE(KeychainManager::shared().save(Store::keychainService, Store::accessTokenKey, saved.accessToken, true));
    ASSERT_TRUE(KeychainManager::shared().save(Store::keychainService, Store::refreshTokenKey, saved.refreshToken, true));
    defaults->setValue(Store::accountKey, QStringLiteral(R"({"id":"7"})"));
    defaults->setValue(Store::expiresAtKey, duzudevi::Date::now().addingSeconds(-60).secondsSinceReference());
    lockDuringTheNextRefresh();
    KeyringPromptCounter prompts;

    LockedKeyringDaemon::dismissNextPrompt();
    const QString renewed = testsupport::runTask(VoskAuth::validAccessToken(60));
    EXPECT_NE(renewed, saved.accessToken);
    EXPECT_TRUE(backend.isValidAccessToken(renewed));
    EXPECT_FALSE(LockedKeyringDaemon::isPromptPending()) << "the refresh never asked for the unlock";
    EXPECT_EQ(stored(Store::refreshTokenKey), std::nullopt) << "the keyring was unlocked after all";

    // Still locked: the held tokens serve every request, with no more prompts
    // and no more refreshes, and the account still reads as signed in.
    EXPECT_EQ(testsupport::runTask(VoskAuth::validAccessToken(60)), renewed);
    ASSERT_TRUE(VoskAuth::currentAccount()) << "the person reads as signed out";
    EXPECT_FALSE(VoskAuth::isSessionLocked());
    EXPECT_TRUE(VoskAuth::isSessionUnsaved()) << "nothing says the renewed session would not outlive a quit";
    EXPECT_EQ(backend.count("POST", "auth/refresh"), 1);
    EXPECT_EQ(prompts.count(), 1) << "the held tokens asked for the unlock again";

    // A keyring manager unlocks it: the app hears it and saves the held
    // tokens before anything asks for them, as before a quit.
    const KeyringUnlockWatcher watcher(nullptr);
    LockedKeyringDaemon::unlockWithPassword();
    const auto holdsTheRotatedToken = [&] {
        const std::optional<QString> kept = stored(Store::refreshTokenKey);
        return kept && *kept != saved.refreshToken;
    };
    ASSERT_TRUE(testsupport::waitUntil(holdsTheRotatedToken))
        << "the keyring keeps the refresh token the backend no longer takes";
    EXPECT_EQ(stored(Store::accessTokenKey), renewed);
    ASSERT_TRUE(VoskAuth::currentAccount());
    EXPECT_FALSE(VoskAuth::isSessionUnsaved());

    // The saved session refreshes at the backend, as after a restart.
    const QString again = testsupport::runTask(VoskAuth::validAccessToken(60, renewed));
    EXPECT_TRUE(backend.isValidAccessToken(again));
    EXPECT_EQ(prompts.count(), 1);
    EXPECT_TRUE(backend.revokedRefreshTokens().isEmpty());
    EXPECT_EQ(defaults->string(Store::accountKey), QStringLiteral(R"({"id":"7"})"));
}

// A saved key the keyring keeps locked: a keyring manager's Unlock is heard,
// and the key is announced, so the screens read it again.
TEST_F(KeyringLockedMidRefreshTest, AnUnlockByAKeyringManagerIsHeardAndAnnouncesTheSavedKey)
{
    daemon.restartUnlocked(LockedKeyringDaemon::Prompts::toTestPrompter);
    ASSERT_TRUE(KeychainManager::shared().save(duzudevi::AIProviderSettings::apiKeyService,
                                               duzudevi::AIProviderSettings::openAIAPIKeyAccount,
                                               QStringLiteral("sk-saved-before-the-restart-0123"), true));
    daemon.restartLocked(LockedKeyringDaemon::Prompts::toTestPrompter);
    const KeyringUnlockWatcher watcher(nullptr);
    QSignalSpy announced(&AppNotifications::shared(), &AppNotifications::openAIKeyDidChange);

    LockedKeyringDaemon::unlockWithPassword();
    EXPECT_TRUE(testsupport::waitUntil([&] { return announced.count() > 0; })) << "the unlock went unheard";
}

} // namespace vosk
