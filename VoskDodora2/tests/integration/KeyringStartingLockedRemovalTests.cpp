// Removing MCP integrations whose secrets a real gnome-keyring-daemon keeps,
// one that loads the login collection locked (keychain-integration.sh starts
// the first daemon; the test starts another on its files). The servers and
// the authorization server are real HTTPS servers on loopback. Nothing else
// may share the process.

#include "Core/Integrations/AppIntegrationStore.h"
#include "Core/Integrations/Model/IntegrationsModel.h"
#include "Core/Integrations/Model/IntegrationsModelStateSink.h"
#include "Core/RunningChats/RunningChats.h"
#include "Foundation/HttpClient.h"
#include "Integrations/IntegrationSecretStore.h"
#include "Integrations/IntegrationStore.h"
#include "IntegrationConnections/MCPConnections.h"
#include "Keychain/KeychainChange.h"
#include "Keychain/KeychainManager.h"
#include "Keychain/SecretServiceKeychainBackend.h"
#include "MCP/OAuth/MCPTokenRefresher.h"

#include "FakeMcpServer.h"
#include "FakeOAuthServer.h"
#include "LockedKeyring.h"
#include "QStringPrinting.h"
#include "RunTask.h"
#include "SelfSignedCertificate.h"
#include "TemporaryFolder.h"

#include <QUuid>
#include <gtest/gtest.h>

#include <memory>

namespace vosk::testing {
namespace {

using duzudevi::Integration;
using duzudevi::IntegrationSecretStore;
using duzudevi::KeychainManager;
using testsupport::FakeMcpServer;
using testsupport::FakeOAuthServer;
using testsupport::KeyringPromptCounter;
using testsupport::LockedKeyringDaemon;

// Names the header in the integration's sign-in data and in the keyring account. saveSecrets() and
// storedSecrets() must use the same name, or the second would look for an item the first never
// wrote.
const QString apiKeyHeader = QStringLiteral("X-Api-Key");

// The prefix and a UUID of 36 characters, as in "access-" and then the UUID. The prefix shows in a
// failed comparison which secret is meant, and the UUID keeps values of different runs apart.
QString freshSecret(const char* prefix)
{
    return QString::fromLatin1(prefix) + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// The URL and the sign-in data are taken by value and moved on. The slug also serves as the name.
Integration mcpIntegration(const char* id, const char* slug, QUrl url, duzudevi::MCPAuth auth)
{
    Integration integration;
    integration.id = QString::fromLatin1(id);
    integration.slug = QString::fromLatin1(slug);
    integration.name = integration.slug;
    integration.kind = duzudevi::IntegrationKind::mcp({std::move(url), std::move(auth)});
    integration.addedAt = duzudevi::Date::now();
    // Off, so that no activation reaches for the server: only the removal speaks.
    integration.isOn = false;
    return integration;
}

// A server signed in through the loopback authorization server, with an
// entered client's secret, and one whose key goes in a header.
class KeyringStartingLockedRemovalTest : public ::testing::Test {
protected:
    // Both servers are already running when the body starts, since members start them, so the
    // integrations added here carry their real loopback URLs.
    KeyringStartingLockedRemovalTest()
        : previousKeychain(KeychainManager::shared().setBackend(std::make_shared<duzudevi::SecretServiceKeychainBackend>()))
    {
        store.add(signedIn, std::nullopt, std::nullopt);
        store.add(withKey, std::nullopt, std::nullopt);
    }
    ~KeyringStartingLockedRemovalTest() override
    {
        // The model works on KeychainManager::shared(), so it ends before that gets its old
        // backend back.
        model.reset();
        KeychainManager::shared().setBackend(previousKeychain);
    }

    // Both endpoints lie on the loopback authorization server. The revocation endpoint is what
    // lets the test count the revocations a removal sends.
    duzudevi::OAuthTokens issuedTokens() const
    {
        duzudevi::OAuthTokens tokens;
        tokens.accessToken = accessToken;
        tokens.refreshToken = refreshToken;
        tokens.issuer = oauth->issuer();
        tokens.clientID = QStringLiteral("client-1");
        tokens.tokenEndpointAuthMethod = QStringLiteral("none");
        tokens.tokenEndpoint = oauth->url(FakeOAuthServer::tokenPath);
        tokens.revocationEndpoint = oauth->url(FakeOAuthServer::revocationPath);
        tokens.resource = server->url().toString();
        return tokens;
    }

    // Writes one item of each kind: tokens, client secret and header value. The keyring must be
    // unlocked. A failed ASSERT leaves this helper and not the test that called it.
    void saveSecrets()
    {
        ASSERT_TRUE(refresher.keep(signedIn.id, issuedTokens()));
        ASSERT_TRUE(KeychainManager::shared().save(IntegrationSecretStore::service,
                                                   IntegrationSecretStore::clientSecretAccount(signedIn.id),
                                                   clientSecret, true));
        ASSERT_TRUE(KeychainManager::shared().save(IntegrationSecretStore::service,
                                                   IntegrationSecretStore::headerAccount(withKey.id, apiKeyHeader),
                                                   headerValue, true));
    }

    // Every item the two integrations keep, as a new start of the app reads them.
    std::vector<std::optional<QString>> storedSecrets() const
    {
        // Three accounts in a fixed order. The test compares whole vectors, one of them with three
        // empty entries, so an account added here changes that number too.
        const QStringList accounts{IntegrationSecretStore::oauthAccount(signedIn.id),
                                   IntegrationSecretStore::clientSecretAccount(signedIn.id),
                                   IntegrationSecretStore::headerAccount(withKey.id, apiKeyHeader)};
        std::vector<std::optional<QString>> values;
        for (const QString& account : accounts)
            values.push_back(KeychainManager::shared().lookup(IntegrationSecretStore::service, account).value);
        return values;
    }

    // A model as a start of the app after the restart makes it.
    void startModel()
    {
        IntegrationsModelServices services;
        services.store = &store;
        services.keychain = &KeychainManager::shared();
        services.connections = &connections;
        services.session = &session;
        // Not the refresher that saved the tokens: this one has to get them from the keyring, as
        // after a real start.
        services.tokenRefresher = &afterRestart;
        services.chats = &chats;
        services.capture = [](AnalyticsEvent, QVariantMap) { };
        services.deviceAccess.current = [](duzudevi::DeviceIntegrationKind) { return DeviceAccess::notDetermined; };
        model = std::make_unique<IntegrationsModel>(std::move(services));
        // The reads must come to an end on a locked keyring too, for the test starts its model on
        // one.
        ASSERT_TRUE(testsupport::waitUntil([this] { return model->hasReadSignIns(); }));
    }

    std::vector<Integration> stored()
    {
        // The lambda returns by value, so the list is copied while the store's lock is held and
        // can be used after it is released.
        return store.withLock([](duzudevi::IntegrationStore::Locked& locked) { return locked.integrations(); });
    }

    std::optional<QString> remove(const Integration& integration)
    {
        // Waits for the removal to finish. std::nullopt means it was done; otherwise the text says
        // why not.
        return testsupport::runTask(model->remove(integration, {}));
    }

    std::shared_ptr<duzudevi::KeychainBackend> previousKeychain;
    // The order of these members matters: the servers start first, then their certificates are
    // trusted, and the integrations below take their URLs from them.
    std::unique_ptr<FakeOAuthServer> oauth = FakeOAuthServer::start();
    std::unique_ptr<FakeMcpServer> server = FakeMcpServer::start();
    testsupport::ScopedCertificateTrust oauthTrust{oauth->certificate()};
    testsupport::ScopedCertificateTrust serverTrust{server->certificate()};
    Integration signedIn = mcpIntegration(
        "5D0C7E1A-1B2C-4D3E-8F40-51A2B3C4D5E6", "notes", server->url(),
        duzudevi::MCPAuth::oauth({oauth->issuer(), {}, QStringLiteral("client-1"), std::nullopt}));
    // Shares the MCP server with the other integration, under a path of its own, and signs in with
    // a header, so it has no tokens to revoke.
    Integration withKey = mcpIntegration("6E1D8F2B-2C3D-4E4F-9051-62B3C4D5E6F7", "tickets",
                                         server->url(QStringLiteral("/tickets")),
                                         duzudevi::MCPAuth::headers({apiKeyHeader}));
    QString accessToken = freshSecret("access-");
    QString refreshToken = freshSecret("refresh-");
    QString clientSecret = freshSecret("client-secret-");
    QString headerValue = freshSecret("header-");

    testsupport::TemporaryFolder folder;
    duzudevi::IntegrationStore store{AppIntegrationStore::setupIn(folder.filePath("ZRIntegrations"))};
    duzudevi::HttpClient session;
    std::shared_ptr<IntegrationsModelStateSink> sink = std::make_shared<IntegrationsModelStateSink>();
    duzudevi::MCPConnections connections{session, sink};
    RunningChats chats;
    // Two refreshers with separate memories: this one saves the tokens, and afterRestart serves
    // the model.
    duzudevi::MCPTokenRefresher refresher;
    duzudevi::MCPTokenRefresher afterRestart;
    std::unique_ptr<IntegrationsModel> model;
    LockedKeyringDaemon daemon;
};

} // namespace

// The same removals run twice on the same model, first locked and then unlocked. Between the two,
// the secrets are compared with those read before the restart.
TEST_F(KeyringStartingLockedRemovalTest, WhileLockedARemovalKeepsEverySecretAndRevokesNothingAndUnlockedItDoesBoth)
{
    daemon.restartUnlocked(LockedKeyringDaemon::Prompts::toTestPrompter);
    saveSecrets();
    // Read back from the keyring while it is still open, as the measure for what the locked
    // removals must leave.
    const std::vector<std::optional<QString>> saved = storedSecrets();
    daemon.restartLocked(LockedKeyringDaemon::Prompts::toTestPrompter);
    startModel();
    // Made once the model has started, just ahead of the removals it is to watch.
    KeyringPromptCounter prompts;

    // Taken from KeychainChange itself, so the check follows that sentence if its wording changes.
    const QString locked = duzudevi::KeychainChange{duzudevi::KeychainChange::Outcome::locked}.failureSentence();
    // Both kinds are tried, because they keep different items: the first has tokens and a client
    // secret, the second a header value. The trace names the one that failed.
    for (const Integration& integration : {signedIn, withKey}) {
        SCOPED_TRACE(integration.slug.toStdString());
        EXPECT_EQ(remove(integration), locked) << "it did nothing and said done";
    }
    EXPECT_EQ(prompts.count(), 0) << "a removal asked the keyring to prompt";
    EXPECT_FALSE(LockedKeyringDaemon::isPromptPending());
    EXPECT_EQ(stored().size(), 2U) << "an integration left the store with its secrets behind";
    // A revocation sent now would leave the keyring holding tokens that the authorization server
    // no longer accepts, for an integration that is still in the store.
    EXPECT_TRUE(oauth->requests(FakeOAuthServer::revocationPath).isEmpty()) << "a locked removal revoked";

    LockedKeyringDaemon::unlockWithPassword();
    EXPECT_EQ(storedSecrets(), saved) << "a locked removal lost a secret";

    // The model was started while the keyring was locked and is not made anew, so it must reach
    // the secrets now without a restart.
    for (const Integration& integration : {signedIn, withKey}) {
        SCOPED_TRACE(integration.slug.toStdString());
        EXPECT_EQ(remove(integration), std::nullopt);
    }
    EXPECT_TRUE(stored().empty());
    const QList<testsupport::HttpRequest> revocations = oauth->requests(FakeOAuthServer::revocationPath);
    // Two removals but one revocation, as only the first integration has tokens. The ASSERT also
    // guards first() below against an empty list.
    ASSERT_EQ(revocations.size(), 1) << "the signed-in server's tokens were not revoked once";
    // A form body carries its values percent-encoded. This token has only letters, digits and
    // hyphens, which the encoding leaves as they are.
    EXPECT_TRUE(revocations.first().body.contains(QUrl::toPercentEncoding(refreshToken)));
    // A vector made with the size 3 holds three empty optionals, one for each account that
    // storedSecrets() reads.
    EXPECT_EQ(storedSecrets(), std::vector<std::optional<QString>>(3)) << "an unlocked removal left a secret";
    EXPECT_EQ(prompts.count(), 0);
}

} // namespace vosk::testing
