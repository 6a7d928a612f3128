// Runs against a real Secret Service; keychain-integration.sh starts a
// private one and launches this program inside its session bus.

#include "Integrations/IntegrationSecretStore.h"
#include "Keychain/SecretServiceKeychainBackend.h"
#include "MCP/OAuth/MCPOAuthCredentials.h"
#include "MCP/OAuth/MCPOAuthKeychain.h"
#include "MCP/OAuth/MCPTokenRefresher.h"

#include "MCP/OAuth/SignInAtFakeOAuthServer.h"

#include <QUuid>

using namespace duzudevi;
using testsupport::runTask;

namespace {

class MCPTokenRefresherKeychain : public SignInAtFakeOAuthServer {
protected:
    void SetUp() override
    {
        SignInAtFakeOAuthServer::SetUp();
        // Comes after the base set-up, so that the tokens go to the real Secret Service during the
        // test.
        KeychainManager::shared().setBackend(std::make_shared<SecretServiceKeychainBackend>());
    }

    void TearDown() override
    {
        // Storing nullopt removes the record. It is done here so that it also happens when an
        // assertion has ended the test early.
        MCPOAuth::storeTokens(std::nullopt, IntegrationSecretStore::oauthAccount(integrationID));
        SignInAtFakeOAuthServer::TearDown();
    }

    // What a new start of the app signs with: nothing carried over in memory.
    MCPHeaderFields headersOfANewStart()
    {
        // Both objects live for this one call, so the stored record is all that passes from one
        // call to the next.
        MCPTokenRefresher refresher(clock);
        MCPOAuthCredentials credentials(integrationID, &refresher, &client);
        return runTask(credentials.headers());
    }

    const QString integrationID = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
};

MCPHeaderFields bearer(const QString& accessToken)
{
    return {{QStringLiteral("Authorization"), QStringLiteral("Bearer ") + accessToken}};
}

} // namespace

TEST_F(MCPTokenRefresherKeychain, KeptAndRefreshedTokensOutliveTheRefresherThatKeptThem)
{
    const OAuthTokens tokens = signIn();
    {
        // The refresher is gone at the end of this block, and with it whatever it held in memory.
        MCPTokenRefresher signingIn(clock);
        ASSERT_TRUE(signingIn.keep(integrationID, tokens));
    }
    EXPECT_EQ(headersOfANewStart(), bearer(tokens.accessToken));

    // At expiresAt the stored token counts as expired, so the next start has to refresh it and
    // save the result itself.
    now = *tokens.expiresAt;
    const MCPHeaderFields refreshed = headersOfANewStart();
    ASSERT_NE(refreshed, bearer(tokens.accessToken));
    EXPECT_TRUE(server->acceptsAuthorization(refreshed.at("Authorization").toUtf8()));

    const StoredRecord<OAuthTokens> kept
        = MCPOAuth::storedOAuthTokens(IntegrationSecretStore::oauthAccount(integrationID));
    ASSERT_TRUE(kept.isFound());
    ASSERT_TRUE(kept.record->refreshToken);
    EXPECT_TRUE(server->liveRefreshTokens().contains(*kept.record->refreshToken));
    // Another start gives the same headers, so the refreshed tokens were saved and not just used.
    EXPECT_EQ(headersOfANewStart(), refreshed);

    MCPTokenRefresher signingOut(clock);
    EXPECT_TRUE(signingOut.forget(integrationID));
    // Once forgotten, a sign-in gives no headers at all, and asking for them is no error.
    EXPECT_EQ(headersOfANewStart(), MCPHeaderFields{});
}
