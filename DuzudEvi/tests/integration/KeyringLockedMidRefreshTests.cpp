// Refreshes on a real gnome-keyring-daemon that a keyring manager locks
// after the tokens were read and before the refresh writes the rotated ones.
// keychain-integration.sh starts the first daemon; each test starts another
// whose prompts go to a prompter of the test's own, and dismisses the one
// prompt. Nothing else may share the process.

#include "ChatGPTAuth/ChatGPTAuthTesting.h"
#include "MCP/OAuth/SignInAtFakeOAuthServer.h"

#include "Integrations/IntegrationSecretStore.h"
#include "Keychain/SecretServiceKeychainBackend.h"
#include "LockedKeyring.h"
#include "MCP/OAuth/MCPOAuthCredentials.h"
#include "MCP/OAuth/MCPOAuthKeychain.h"
#include "MCP/OAuth/MCPTokenRefresher.h"

#include <QUuid>

using namespace duzudevi;
using testsupport::KeyringPromptCounter;
using testsupport::LockedKeyringDaemon;
using testsupport::runTask;

namespace {

class KeyringLockedMidRefreshChatGPTTest : public chatgptauthtesting::ChatGPTAuthTest {
protected:
    void SetUp() override
    {
        ChatGPTAuthTest::SetUp();
        // Set after the base class's own set-up, so that the real keyring is the backend the test
        // runs with.
        KeychainManager::shared().setBackend(std::make_shared<SecretServiceKeychainBackend>());
    }

    // Reads the keyring itself, past the tokens that ChatGPTAuth holds in memory, so a test can
    // tell a saved refresh token from one that is merely kept. Gives nullopt when the keyring
    // hands out no text.
    static std::optional<QString> keptRefreshToken()
    {
        const std::optional<QString> text
            = KeychainManager::shared().retrieve(ChatGPTAuth::tokensKeychainService, ChatGPTAuth::tokensKeychainAccount);
        if (!text)
            return std::nullopt;
        return decodeJson<ChatGPTAuth::StoredTokens>(JsonText::parse(text->toUtf8())).refreshToken;
    }

    LockedKeyringDaemon daemon;
};

class KeyringLockedMidRefreshMCPTest : public SignInAtFakeOAuthServer {
protected:
    void SetUp() override
    {
        SignInAtFakeOAuthServer::SetUp();
        KeychainManager::shared().setBackend(std::make_shared<SecretServiceKeychainBackend>());
    }

    // Reads the stored record directly, without a refresher that might answer from memory.
    StoredRecord<OAuthTokens> kept() const
    {
        return MCPOAuth::storedOAuthTokens(IntegrationSecretStore::oauthAccount(integrationID));
    }

    // A new id for each test keeps its record apart from those of other tests in the same keyring.
    const QString integrationID = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    LockedKeyringDaemon daemon;
};

} // namespace

TEST_F(KeyringLockedMidRefreshChatGPTTest, ARefreshWhoseSaveIsDismissedKeepsTheRotatedTokensAndSavesThemOnceUnlocked)
{
    daemon.restartUnlocked(LockedKeyringDaemon::Prompts::toTestPrompter);
    // A lifetime of zero makes the tokens of the sign-in expire at once, so the next request for
    // credentials has to refresh. The lifetime is raised again before that, or the refreshed
    // tokens would expire too and each later request would refresh anew.
    server.setAccessTokenLifetime(std::chrono::seconds(0));
    const ChatGPTAuth::StoredTokens signedIn = signIn();
    server.setAccessTokenLifetime(std::chrono::hours(1));
    // The sign-in has saved its tokens by now; from here on the keyring can be written only after
    // an unlock.
    LockedKeyringDaemon::lock();
    KeyringPromptCounter prompts;

    // Has to be set up before the refresh, because runTask returns only when the refresh, with its
    // prompt, is over.
    LockedKeyringDaemon::dismissNextPrompt();
    const ChatGPTCredentials refreshed = runTask(ChatGPTAuth::currentCredentials());
    EXPECT_NE(refreshed.accessToken, signedIn.accessToken);
    EXPECT_FALSE(LockedKeyringDaemon::isPromptPending()) << "the refresh never asked for the unlock";

    // Still locked: the rotated tokens serve the next requests, without a
    // prompt or another refresh.
    const qsizetype requestsAfterRefresh = server.requests().size();
    for (int request = 0; request < 3; ++request)
        EXPECT_EQ(runTask(ChatGPTAuth::currentCredentials()).accessToken, refreshed.accessToken);
    EXPECT_TRUE(ChatGPTAuth::isSignedIn());
    EXPECT_TRUE(ChatGPTAuth::hasUnsavedTokens()) << "nothing says the tokens would not outlive a quit";
    EXPECT_EQ(server.requests().size(), requestsAfterRefresh);
    EXPECT_EQ(prompts.count(), 1) << "the kept tokens asked for the unlock again";

    LockedKeyringDaemon::unlockWithPassword();
    EXPECT_TRUE(ChatGPTAuth::isSignedIn());
    EXPECT_FALSE(ChatGPTAuth::hasUnsavedTokens());
    // Compared with the server's own current token, since the one saved at the sign-in was
    // replaced by the refresh.
    EXPECT_EQ(keptRefreshToken(), server.currentRefreshToken()) << "the keyring keeps a refresh token rotated away";
    // As after a restart: the keyring's tokens are the live ones.
    ChatGPTAuth::resetTokenStoreForTesting();
    // The reset drops the tokens held in memory, so the same access token can now come only from
    // the keyring. The lifetime of an hour keeps it valid, and no refresh is needed.
    EXPECT_EQ(runTask(ChatGPTAuth::currentCredentials()).accessToken, refreshed.accessToken);
    EXPECT_EQ(prompts.count(), 1);
    EXPECT_EQ(changeNotifications(), 0) << "the sign-in was announced as changed";
}

TEST_F(KeyringLockedMidRefreshMCPTest, ARefreshWhoseSaveIsDismissedPromptsOnceAndSavesTheRotatedTokensOnceUnlocked)
{
    daemon.restartUnlocked(LockedKeyringDaemon::Prompts::toTestPrompter);
    const OAuthTokens tokens = signIn();
    // The refresher runs on the test's clock, so expiry is brought about by setting now, without
    // waiting.
    MCPTokenRefresher refresher(clock);
    ASSERT_TRUE(refresher.keep(integrationID, tokens));
    MCPOAuthCredentials credentials(integrationID, &refresher, &client);
    EXPECT_EQ(runTask(credentials.headers()).at("Authorization"), "Bearer " + tokens.accessToken);
    LockedKeyringDaemon::lock();
    // Exactly at expiresAt a token already counts as expired, so the next headers() call
    // refreshes.
    now = *tokens.expiresAt;
    KeyringPromptCounter prompts;

    LockedKeyringDaemon::dismissNextPrompt();
    const MCPHeaderFields refreshed = runTask(credentials.headers());
    // The refresh succeeds for the caller although its save was dismissed: the new token is used
    // at once and only its storage is outstanding.
    ASSERT_NE(refreshed.at("Authorization"), "Bearer " + tokens.accessToken);
    EXPECT_FALSE(LockedKeyringDaemon::isPromptPending()) << "the refresh never asked for the unlock";
    for (int request = 0; request < 3; ++request)
        EXPECT_EQ(runTask(credentials.headers()), refreshed);
    EXPECT_EQ(prompts.count(), 1) << "each request asked for the unlock again";

    LockedKeyringDaemon::unlockWithPassword();
    // This request comes after the unlock and before the record is read, and it still signs with
    // the same token.
    EXPECT_EQ(runTask(credentials.headers()), refreshed);
    const StoredRecord<OAuthTokens> saved = kept();
    ASSERT_TRUE(saved.isFound()) << "the sign-in was deleted";
    ASSERT_TRUE(saved.record->refreshToken);
    // The live refresh tokens are asked for at the server, because a record with the old token
    // would also be found and look complete.
    EXPECT_TRUE(server->liveRefreshTokens().contains(*saved.record->refreshToken))
        << "the keyring keeps a refresh token rotated away";

    // A new start signs with the keyring's tokens, and refreshes them.
    MCPTokenRefresher newStart(clock);
    // Has a refresher of its own that knows nothing of the first one, so its headers come from the
    // stored record.
    MCPOAuthCredentials afterTheRestart(integrationID, &newStart, &client);
    EXPECT_EQ(runTask(afterTheRestart.headers()), refreshed);
    now = *saved.record->expiresAt;
    const MCPHeaderFields renewed = runTask(afterTheRestart.headers());
    EXPECT_TRUE(server->acceptsAuthorization(renewed.at("Authorization").toUtf8()));
    // The keyring is open by now, so the second refresh saves without a prompt and the count stays
    // at the one dismissed prompt.
    EXPECT_EQ(prompts.count(), 1);
    EXPECT_TRUE(server->revokedTokens().isEmpty());
    MCPOAuth::storeTokens(std::nullopt, IntegrationSecretStore::oauthAccount(integrationID));
}
