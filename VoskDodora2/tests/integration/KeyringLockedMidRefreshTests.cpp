// A Tarnwick session's refresh on a real gnome-keyring-daemon that a keyring
// manager locks while the refresh is at the backend, between its read and its
// write. keychain-integration.sh starts the first daemon; the test starts
// another whose prompts go to a prompter of the test's own. Nothing else may
// share the process.

#include "Core/Backend/VoskAuth.h"
#include "Support/VoskBackendFixture.h"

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

    LockedKeyringDaemon::unlockWithPassword();
    ASSERT_TRUE(VoskAuth::currentAccount());
    EXPECT_FALSE(VoskAuth::isSessionUnsaved());
    const std::optional<QString> rotated = stored(Store::refreshTokenKey);
    ASSERT_TRUE(rotated) << "the held tokens never reached the keyring";
    EXPECT_NE(*rotated, saved.refreshToken) << "the keyring keeps the refresh token the backend no longer takes";
    EXPECT_EQ(stored(Store::accessTokenKey), renewed);

    // The saved session refreshes at the backend, as after a restart.
    const QString again = testsupport::runTask(VoskAuth::validAccessToken(60, renewed));
    EXPECT_TRUE(backend.isValidAccessToken(again));
    EXPECT_EQ(prompts.count(), 1);
    EXPECT_TRUE(backend.revokedRefreshTokens().isEmpty());
    EXPECT_EQ(defaults->string(Store::accountKey), QStringLiteral(R"({"id":"7"})"));
}

} // namespace vosk
