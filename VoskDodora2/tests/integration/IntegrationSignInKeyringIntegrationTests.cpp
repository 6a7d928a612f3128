// Runs against a real Secret Service, like the other keyring tests of this
// program: a sign-in's tokens, kept the way a sign-in keeps them, must still
// count as signed in to a model made afresh, as after a restart.

#include "Core/Integrations/AppIntegrationStore.h"
#include "Core/Integrations/Model/IntegrationsModel.h"
#include "Core/Integrations/Model/IntegrationsModelStateSink.h"
#include "Core/RunningChats/RunningChats.h"
#include "Foundation/HttpClient.h"
#include "Integrations/IntegrationStore.h"
#include "IntegrationConnections/MCPConnections.h"
#include "Keychain/KeychainManager.h"
#include "Keychain/SecretServiceKeychainBackend.h"
#include "MCP/OAuth/MCPTokenRefresher.h"

#include "TemporaryFolder.h"
#include "RunTask.h"

#include <gtest/gtest.h>

#include <memory>

namespace vosk::testing {
namespace {

using duzudevi::Integration;
using duzudevi::IntegrationState;

// The id is the same on every call, so the constructor, the destructor and the test can each build
// the integration afresh and still mean the same stored tokens. Only addedAt differs.
Integration signedInServer()
{
    Integration integration;
    integration.id = QStringLiteral("8C1F5E1A-4B7D-4E8A-9C31-2D6F0A7B5E90");
    integration.slug = QStringLiteral("notes");
    integration.name = QStringLiteral("Notes");
    integration.kind = duzudevi::IntegrationKind::mcp(
        {QUrl(QStringLiteral("https://notes.example/mcp")),
         duzudevi::MCPAuth::oauth({QStringLiteral("https://auth.example"), {}, std::nullopt, std::nullopt})});
    integration.addedAt = duzudevi::Date::now();
    // Off, so that no activation reaches for the server.
    integration.isOn = false;
    return integration;
}

// Fixed values, so tokens read back can be compared with a second call. The issuer and the
// resource repeat the ones in signedInServer(); change them together.
duzudevi::OAuthTokens issuedTokens()
{
    duzudevi::OAuthTokens tokens;
    tokens.accessToken = QStringLiteral("access-kept");
    tokens.refreshToken = QStringLiteral("refresh-kept");
    tokens.issuer = QStringLiteral("https://auth.example");
    tokens.clientID = QStringLiteral("client-1");
    tokens.tokenEndpointAuthMethod = QStringLiteral("none");
    tokens.tokenEndpoint = QUrl(QStringLiteral("https://auth.example/token"));
    tokens.resource = QStringLiteral("https://notes.example/mcp");
    return tokens;
}

class IntegrationSignInKeyringTest : public ::testing::Test {
protected:
    // m_previousKeychain is declared last, so the backend is exchanged after the other members are
    // built but before the body adds the integration.
    IntegrationSignInKeyringTest()
        : m_previousKeychain(duzudevi::KeychainManager::shared().setBackend(
              std::make_shared<duzudevi::SecretServiceKeychainBackend>()))
    {
        store.add(signedInServer(), std::nullopt, std::nullopt);
    }
    ~IntegrationSignInKeyringTest() override
    {
        // Must run before the old backend returns, or the tokens would stay behind in the real
        // keyring.
        tokens.forget(signedInServer().id);
        duzudevi::KeychainManager::shared().setBackend(m_previousKeychain);
    }

    // A model as a new start of the app makes it, once its keychain reads ended.
    std::unique_ptr<IntegrationsModel> startedModel()
    {
        // The services point at members of the fixture, so a model must not outlive it. The test
        // uses each model within one statement.
        IntegrationsModelServices services;
        services.store = &store;
        services.keychain = &duzudevi::KeychainManager::shared();
        services.connections = &connections;
        services.session = &session;
        services.tokenRefresher = &tokens;
        services.chats = &chats;
        services.capture = [](AnalyticsEvent, QVariantMap) { };
        services.deviceAccess.current = [](duzudevi::DeviceIntegrationKind) { return DeviceAccess::notDetermined; };
        auto model = std::make_unique<IntegrationsModel>(std::move(services));
        // The sign-ins are read after the constructor returns, so a state asked for earlier could
        // miss them. An ASSERT cannot stand here, because the function returns a value.
        EXPECT_TRUE(testsupport::waitUntil([&model] { return model->hasReadSignIns(); }));
        return model;
    }

    testsupport::TemporaryFolder folder;
    duzudevi::IntegrationStore store{AppIntegrationStore::setupIn(folder.filePath("ZRIntegrations"))};
    duzudevi::HttpClient session;
    std::shared_ptr<IntegrationsModelStateSink> sink = std::make_shared<IntegrationsModelStateSink>();
    duzudevi::MCPConnections connections{session, sink};
    RunningChats chats;
    duzudevi::MCPTokenRefresher tokens;

private:
    std::shared_ptr<duzudevi::KeychainBackend> m_previousKeychain;
};

TEST_F(IntegrationSignInKeyringTest, ASignInsTokensOutliveTheModelAndTheRefresherThatKeptThem)
{
    const QString id = signedInServer().id;
    // A state that is present means something is wanting, here the sign-in; std::nullopt means
    // nothing is.
    ASSERT_TRUE(startedModel()->state(id).has_value()) << "never signed in, so it needs a sign-in";

    ASSERT_TRUE(tokens.keep(id, issuedTokens()));
    // A second refresher that never saw keep(), so equal tokens show that they came from the
    // keyring and not from the first one's memory.
    duzudevi::MCPTokenRefresher afterRestart;
    ASSERT_EQ(afterRestart.storedTokens(id), issuedTokens());
    EXPECT_EQ(startedModel()->state(id), std::nullopt);

    // One model forgets and another, made afterwards, is asked, so the answer rests on what was
    // deleted and not on the first model's own state.
    startedModel()->forgetSignIn(id);
    EXPECT_EQ(startedModel()->state(id), IntegrationState::needsSignIn(std::nullopt));
}

} // namespace
} // namespace vosk::testing
