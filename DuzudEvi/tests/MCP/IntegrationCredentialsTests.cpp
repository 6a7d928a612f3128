/*
 * Checks which MCPCredentials object IntegrationCredentials::credentials chooses for an
 * integration and which headers it signs with. The choice follows the integration's kind and its
 * MCPAuth; dynamic_cast identifies the result, and runTask waits for its headers. The fixture puts
 * a keychain in memory behind the shared KeychainManager for the length of each test.
 */
#include "InMemoryKeychainBackend.h"
#include "RunTask.h"

#include "Keychain/KeychainManager.h"

#include "Foundation/HttpClient.h"
#include "MCP/IntegrationCredentials.h"
#include "MCP/KeychainHeaderCredentials.h"
#include "MCP/NoMCPCredentials.h"
#include "MCP/OAuth/MCPOAuthCredentials.h"
#include "MCP/OAuth/MCPTokenRefresher.h"
#include "MCP/StaticMCPCredentials.h"

#include <gtest/gtest.h>

using namespace duzudevi;

namespace {

Integration serverIntegration(MCPAuth auth)
{
    Integration integration;
    integration.id = QStringLiteral("5B1E0C2A-0000-4000-8000-000000000001");
    integration.slug = QStringLiteral("files");
    integration.name = QStringLiteral("Files");
    integration.kind = IntegrationKind::mcp(MCPServer{QUrl(QStringLiteral("https://mcp.example.com/mcp")), std::move(auth)});
    return integration;
}

MCPHeaderFields headersOf(MCPCredentials& credentials)
{
    return testsupport::runTask(credentials.headers());
}

// A keychain in memory holding one key header of the integration.
class IntegrationCredentialsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The manager is shared by the whole process, so the former backend is kept for TearDown;
        // otherwise later tests would go on reading this keychain.
        m_previous = KeychainManager::shared().setBackend(keychain);
        // The account joins "header.", the id set in serverIntegration and the header name in
        // lower case; if either part differs, X-Api-Key is not found.
        keychain->putItem(QStringLiteral("TarnwickIntegrations"),
                          QStringLiteral("header.5B1E0C2A-0000-4000-8000-000000000001.x-api-key"), "stored-key");
    }
    void TearDown() override { KeychainManager::shared().setBackend(m_previous); }

    std::shared_ptr<testsupport::InMemoryKeychainBackend> keychain
        = std::make_shared<testsupport::InMemoryKeychainBackend>();

private:
    std::shared_ptr<KeychainBackend> m_previous;
};

} // namespace

TEST_F(IntegrationCredentialsTest, KeyHeadersAreReadFromTheKeychainUnderTheIntegrationsId)
{
    const QStringList names{QStringLiteral("X-Api-Key"), QStringLiteral("X-Team")};
    const std::shared_ptr<MCPCredentials> credentials
        = duzudevi::IntegrationCredentials::credentials(serverIntegration(MCPAuth::headers(names)));
    const auto* stored = dynamic_cast<const KeychainHeaderCredentials*>(credentials.get());
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->integrationID(), QStringLiteral("5B1E0C2A-0000-4000-8000-000000000001"));
    EXPECT_EQ(stored->names(), names);
    // X-Team is among the names but has no stored value, so it is left out rather than sent empty.
    EXPECT_EQ(headersOf(*credentials), (MCPHeaderFields{{QStringLiteral("X-Api-Key"), QStringLiteral("stored-key")}}));
    EXPECT_FALSE(testsupport::runTask(credentials->refresh(std::nullopt)));
}

TEST_F(IntegrationCredentialsTest, DevicesServersWithoutAuthenticationAndSignInsSignWithNothing)
{
    // Assigning the kind replaces the server together with its header authentication. The id stays
    // the one a key is stored under, and still nothing may be sent.
    Integration device = serverIntegration(MCPAuth::headers({QStringLiteral("X-Api-Key")}));
    device.kind = IntegrationKind::device(DeviceIntegrationKind::calendar);
    // The sign-in is given neither refresher nor session here, which is why it signs with nothing.
    const Integration integrations[] = {
        device,
        serverIntegration(MCPAuth::none()),
        serverIntegration(MCPAuth::oauth(MCPOAuthConfiguration{})),
    };
    for (const Integration& integration : integrations) {
        const std::shared_ptr<MCPCredentials> credentials = duzudevi::IntegrationCredentials::credentials(integration);
        EXPECT_NE(dynamic_cast<const NoMCPCredentials*>(credentials.get()), nullptr);
        EXPECT_EQ(headersOf(*credentials), MCPHeaderFields{});
    }
}

TEST_F(IntegrationCredentialsTest, TypedHeadersAreSentAsTypedAndNeverRenewed)
{
    // The keychain holds "stored-key" for the same header, so "typed-value" coming out shows that
    // the keychain is not consulted.
    const MCPHeaderFields typed{{QStringLiteral("X-Api-Key"), QStringLiteral("typed-value")}};
    StaticMCPCredentials credentials(typed);
    EXPECT_EQ(headersOf(credentials), typed);
    EXPECT_FALSE(testsupport::runTask(credentials.refresh(MCPAuthChallenge{})));
}

TEST_F(IntegrationCredentialsTest, SignInsSignWithTheRefreshersTokensWhenOneIsHandedIn)
{
    // Both are passed by address, so they are declared before the credentials and destroyed after
    // them.
    MCPTokenRefresher refresher;
    HttpClient session;
    const std::shared_ptr<MCPCredentials> credentials = duzudevi::IntegrationCredentials::credentials(
        serverIntegration(MCPAuth::oauth(MCPOAuthConfiguration{})), &refresher, &session);
    const auto* signer = dynamic_cast<const MCPOAuthCredentials*>(credentials.get());
    ASSERT_NE(signer, nullptr);
    EXPECT_EQ(signer->integrationID(), QStringLiteral("5B1E0C2A-0000-4000-8000-000000000001"));
}
