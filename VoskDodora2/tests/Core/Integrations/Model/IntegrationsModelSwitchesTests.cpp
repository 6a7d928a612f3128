/*
 * Runs the integrations model against a store on disk, a keychain the tests can make fail, and
 * local fake OAuth and MCP servers. Where a test needs a stored integration, it adds it before
 * building the model, acts on the model, then compares what the store, keychain, log, captured
 * events and fake servers hold. Refusals are staged by damaging the list file and opening a second
 * store over it, or by failing one keychain add. The removal and catalog fixtures derive from the
 * switches fixture, so they share its helpers and the services from the base fixture.
 */
#include "Core/Integrations/Model/IntegrationsModelFixture.h"

#include "Core/Approvals/IntegrationApprovals.h"
#include "Core/Integrations/Model/IntegrationConnectError.h"
#include "Core/Integrations/Offers/StoredIntegrations.h"
#include "Integrations/IntegrationSecretStore.h"
#include "MCP/OAuth/MCPOAuthKeychain.h"
#include "MCP/OAuth/MCPOAuthRegistrationChoosing.h"
#include "MCP/OAuth/MCPOAuthSettings.h"
#include "MCP/OAuth/MCPTokenRefresher.h"

#include "FakeMcpServer.h"
#include "FakeOAuthServer.h"
#include "SelfSignedCertificate.h"

#include <QFile>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::testing::integrations_model_switches_tests {
namespace {

using duzudevi::Integration;
using duzudevi::IntegrationSecretStore;
using duzudevi::IntegrationState;
using duzudevi::IntegrationStore;
using testsupport::FakeMcpServer;
using testsupport::FakeOAuthServer;
using WireJson = nlohmann::json;

class IntegrationsModelSwitchesTest : public IntegrationsModelFixture {
protected:
    void add(const Integration& integration) { store.add(integration, std::nullopt, std::nullopt); }

    // Later writes of the list are refused, as while it cannot be read.
    void damageList()
    {
        // Dereferencing the directory relies on the fixture's store being one that lives on disk.
        QFile file(*store.directory() + u'/' + IntegrationStore::listFileName);
        // Truncating removes the valid list, so the fragment is all that remains. A failed ASSERT
        // here ends only this helper, and the calling test goes on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The JSON stops after a key, so no parser can get a list from it. The text is on disk
        // once the file object closes at the end of the helper.
        file.write("[{\"id\": ");
    }

    // Asks the keychain backend directly, so the answer does not depend on the code that saved or
    // deleted the item.
    bool hasItem(const QString& account) const
    {
        return keychain->item(IntegrationSecretStore::service, account).has_value();
    }

    const Integration notes = mcpIntegration(QStringLiteral("notes"), QStringLiteral("https://notes.example/mcp"));
};

// The cases run in order on one model: the third sets a value that the second has already stored,
// and still expects an event. An unknown id must give neither an event nor a log entry, which the
// empty log at the end confirms.
TEST_F(IntegrationsModelSwitchesTest, SwitchesRewriteTheListAndOnlyTheOnSwitchIsReported)
{
    add(notes);
    makeModel();
    struct Case {
        const char* what;
        bool isOn;
        QString id;
        QStringList events;
    };
    const std::vector<Case> cases{
        {"off", false, notes.id, {"integration_switched"}},
        {"on again", true, notes.id, {"integration_switched"}},
        {"the value it has already", true, notes.id, {"integration_switched"}},
        {"an id no longer stored", false, QStringLiteral("id-gone"), {}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        // Without this, the names would pile up from case to case and the comparison would fail
        // from the second case on.
        captured.clear();
        model->setEnabled(each.isOn, each.id);
        EXPECT_EQ(capturedNames(), each.events);
        // The unknown id captures nothing, so there is no first event to look into.
        if (!each.events.isEmpty()) {
            EXPECT_EQ(captured[0].properties.value("is_on"), each.isOn);
            EXPECT_EQ(model->integration(notes.id)->isOn, each.isOn) << "published at once";
        }
    }
    // There is no clearing before this call: the last case expects no events, so the empty list
    // checked below can only be filled by the ask switch. A case that sends an event must not be
    // moved to the end.
    model->setAsksBeforeChanges(false, notes.id);
    EXPECT_FALSE(store.integration(notes.id)->asksBeforeChanges);
    EXPECT_FALSE(model->integration(notes.id)->asksBeforeChanges);
    EXPECT_EQ(capturedNames(), QStringList()) << "the ask switch sends no event";
    EXPECT_TRUE(logger->events().isEmpty());
}

// Both switches must report a failed save through the log alone, with no event that would claim
// the change took place.
TEST_F(IntegrationsModelSwitchesTest, ASwitchTheStoreRefusesIsLoggedAndShowsTheStoredValueAgain)
{
    add(notes);
    makeModel();
    // Must come after add, which needs a writable list, and before the second store is opened, so
    // that store never sees the valid list.
    damageList();
    duzudevi::IntegrationStore reread{AppIntegrationStore::setupIn(folder.filePath("ZRIntegrations"))};
    // A copy of the fixture's services in which only the store differs. The second store is
    // declared before the model that points to it, and so is destroyed after it.
    IntegrationsModelServices over = services();
    over.store = &reread;
    IntegrationsModel refused(over);
    struct Case {
        std::function<void()> change;
        QString action;
        QString message;
    };
    const std::vector<Case> cases{
        {[&] { refused.setEnabled(false, notes.id); }, "set_integration_enabled", "Enabled could not be saved"},
        {[&] { refused.setAsksBeforeChanges(false, notes.id); }, "set_asks_before_changes",
         "Ask Before Changes could not be saved"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.action.toStdString());
        each.change();
        // Filtering by action keeps the cases apart although the log is not cleared between them.
        // The size is asserted because the first entry is read right after.
        const QList<testsupport::CapturedEvent> logged = logger->eventsWithAction(each.action);
        ASSERT_EQ(logged.size(), 1);
        EXPECT_EQ(logged[0].level, duzudevi::VidivLogLevel::error);
        EXPECT_EQ(logged[0].message, each.message);
        EXPECT_EQ(logged[0].field(QStringLiteral("integration_id")), notes.id);
        // Only the presence of an error text is checked, since its wording comes from below the
        // model.
        EXPECT_FALSE(logged[0].field(QStringLiteral("error")).isEmpty());
    }
    EXPECT_TRUE(captured.isEmpty());
    EXPECT_TRUE(refused.integrations().empty()) << "what the unreadable store holds";
}

// The account name is built from the id as given and the header name in lower case: X-Team under
// ID-1 becomes header.ID-1.x-team. The second half shows that a failure part way leaves none of
// the values behind.
TEST_F(IntegrationsModelSwitchesTest, HeaderValuesAreKeptAllOrNothingUnderTheirLowerCaseNames)
{
    makeModel();
    const IntegrationsModel::HeaderValues values{
        {"Authorization", "Bearer one"}, {"X-Team", "blue"}, {"x-zone", "north"}};
    model->saveHeaderValues(values, QStringLiteral("ID-1"));
    for (const QString account : {"header.ID-1.authorization", "header.ID-1.x-team", "header.ID-1.x-zone"})
        EXPECT_TRUE(hasItem(account)) << account.toStdString();

    // X-TEAM becomes x-team, the account that already holds blue, so the value is replaced and no
    // second item appears beside it.
    model->saveHeaderValues({{"X-TEAM", "red"}}, QStringLiteral("ID-1"));
    EXPECT_EQ(duzudevi::KeychainManager::shared().retrieve(IntegrationSecretStore::service, "header.ID-1.x-team"),
              QStringLiteral("red"))
        << "names that differ only in case are one item";

    int saves = 0;
    // The hook runs before the add it counts, so arming the failure at a count of 2 strikes the
    // second value. One value is stored by then, which is what gives the cleanup something to
    // undo.
    keychain->setBeforeOperation(testsupport::InMemoryKeychainBackend::Operation::add, [&] {
        if (++saves == 2)
            keychain->failNext(testsupport::InMemoryKeychainBackend::Operation::add,
                               duzudevi::KeychainStatus::failure(-1, QStringLiteral("No room.")));
    });
    try {
        // Uses a new id, because items left from ID-1 would make the checks for absence below
        // fail.
        model->saveHeaderValues(values, QStringLiteral("ID-2"));
        ADD_FAILURE() << "the second save failed";
    } catch (const IntegrationConnectError& error) {
        // The backend's own text, No room., must not reach the user; the error carries a fixed
        // message instead.
        EXPECT_EQ(error, IntegrationConnectError::keyNotSaved());
        EXPECT_EQ(error.message(), QStringLiteral("The key could not be saved on this computer. Try again."));
    }
    // Includes the value whose save succeeded before the failure: it has to be deleted again.
    for (const QString account : {"header.ID-2.authorization", "header.ID-2.x-team", "header.ID-2.x-zone"})
        EXPECT_FALSE(hasItem(account)) << account.toStdString();
    // Nothing is compared here. An exception would fail the test, so the call shows that an empty
    // set of values is accepted.
    model->saveHeaderValues({}, QStringLiteral("ID-3"));
}

// The header key stays because it is not part of the sign-in. The integration itself is never
// added to the store, so forgetting works from the id alone.
TEST_F(IntegrationsModelSwitchesTest, ForgettingASignInDeletesTheTokensAndTheClientSecretOnly)
{
    makeModel();
    const duzudevi::KeychainManager& keys = duzudevi::KeychainManager::shared();
    // The text saved is a filler, as only the presence of the accounts is compared. The saves are
    // asserted because a missing item would otherwise look like a deleted one.
    for (const QString& account : {IntegrationSecretStore::oauthAccount(notes.id),
                                   IntegrationSecretStore::clientSecretAccount(notes.id),
                                   IntegrationSecretStore::headerAccount(notes.id, QStringLiteral("X-Team"))})
        ASSERT_TRUE(keys.save(IntegrationSecretStore::service, account, QStringLiteral("{}"), true));
    model->forgetSignIn(notes.id);
    EXPECT_FALSE(hasItem(IntegrationSecretStore::oauthAccount(notes.id)));
    EXPECT_FALSE(hasItem(IntegrationSecretStore::clientSecretAccount(notes.id)));
    EXPECT_TRUE(hasItem(IntegrationSecretStore::headerAccount(notes.id, QStringLiteral("X-Team"))));
}

TEST_F(IntegrationsModelSwitchesTest, AddressesAreValidatedByTheSameRule)
{
    // QUrl already lowers the case of scheme and host when parsing, so what this mostly shows is
    // that the fragment #top is dropped and the path /v1 kept.
    EXPECT_EQ(IntegrationsModel::validatedURL(QUrl(QStringLiteral("HTTPS://API.Example.com/v1#top"))),
              QUrl(QStringLiteral("https://api.example.com/v1")));
    // The same refusal in two forms: normalizedURL returns nothing for an http address, while
    // validatedURL below throws an error with a text for the user.
    EXPECT_EQ(IntegrationsModel::normalizedURL(QUrl(QStringLiteral("http://api.example.com"))), std::nullopt);
    try {
        IntegrationsModel::validatedURL(QUrl(QStringLiteral("http://api.example.com")));
        ADD_FAILURE() << "an http address is refused";
    } catch (const IntegrationConnectError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Enter the server's https address, such as https://mcp.example.com/mcp."));
    }
}

// Either route is enough on its own: a registration endpoint, or a metadata document that the
// build has and the server accepts. One side of the document route without the other does not
// count.
TEST_F(IntegrationsModelSwitchesTest, AClientCanBeHadWithAMetadataDocumentTheServerTakesOrDynamicRegistration)
{
    // The settings are shared by the whole process, so they are kept here and put back at the end.
    // The loop uses EXPECT, which does not return early, so a failed case still reaches that last
    // line.
    const duzudevi::MCPOAuthSettings previous = duzudevi::MCPOAuth::settings();
    struct Case {
        const char* what;
        bool documentsSupported;
        std::optional<QString> documentAddress;
        std::optional<QUrl> registrationEndpoint;
        bool canRegister;
    };
    const std::vector<Case> cases{
        {"a metadata document both sides have", true, "https://tarnwick.example/client.json", std::nullopt, true},
        {"the server takes documents, the build has none", true, std::nullopt, std::nullopt, false},
        {"the build has one, the server takes none", false, "https://tarnwick.example/client.json", std::nullopt,
         false},
        {"dynamic registration", false, std::nullopt, QUrl(QStringLiteral("https://auth.example/register")), true},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        // Starting from the kept settings keeps one case's document address out of the next.
        duzudevi::MCPOAuthSettings settings = previous;
        settings.clientMetadataDocumentAddress = each.documentAddress;
        duzudevi::MCPOAuth::setSettings(settings);
        duzudevi::MCPOAuthDiscovery discovery;
        discovery.server.clientIDMetadataDocumentSupported = each.documentsSupported;
        discovery.server.registrationEndpoint = each.registrationEndpoint;
        EXPECT_EQ(IntegrationsModel::canRegisterClient(discovery), each.canRegister);
    }
    duzudevi::MCPOAuth::setSettings(previous);
}

// MARK: - Removal

class RemovalTest : public IntegrationsModelSwitchesTest {
protected:
    // Only prepares the values. Nothing is stored until keepSignedIn runs, so a test can still
    // change the tokens before that.
    RemovalTest()
    {
        oauth->addClient({QStringLiteral("client-1"), std::nullopt, QStringLiteral("none"), {}});
        signedIn.id = QStringLiteral("id-signed");
        signedIn.slug = QStringLiteral("signed");
        signedIn.kind = duzudevi::IntegrationKind::mcp(
            {QUrl(QStringLiteral("https://signed.example/mcp")),
             duzudevi::MCPAuth::oauth({oauth->issuer(), {}, std::nullopt, std::nullopt})});
        // 36 hours are one and a half days, which the removal event must report as 1 whole day.
        signedIn.addedAt = now.addingSeconds(-36 * 3600);
        tokens.accessToken = QStringLiteral("access-kept");
        tokens.refreshToken = QStringLiteral("refresh-kept");
        tokens.issuer = oauth->issuer();
        tokens.clientID = QStringLiteral("client-1");
        tokens.tokenEndpointAuthMethod = QStringLiteral("none");
        // Both endpoints lead to the fake server, so a revocation sent during removal is recorded
        // there.
        tokens.tokenEndpoint = oauth->url(QStringLiteral("/token"));
        tokens.revocationEndpoint = oauth->url(FakeOAuthServer::revocationPath);
        tokens.resource = QStringLiteral("https://signed.example/mcp");
    }

    // The integration with its tokens, client secret and a chat's approval of its tool.
    void keepSignedIn()
    {
        add(signedIn);
        // Stores the tokens as they are at this moment; a change made to the member afterwards
        // does not reach the keychain.
        ASSERT_TRUE(duzudevi::MCPOAuth::storeTokens(tokens, IntegrationSecretStore::oauthAccount(signedIn.id)));
        ASSERT_TRUE(duzudevi::KeychainManager::shared().save(
            IntegrationSecretStore::service, IntegrationSecretStore::clientSecretAccount(signedIn.id),
            QStringLiteral("secret"), true));
    }

    // Hands out pointers to fixture members, which outlive the models that the tests create as
    // local variables.
    IntegrationsModelServices removalServices()
    {
        IntegrationsModelServices made = services();
        made.tokenRefresher = &refresher;
        made.approvals = &approvals;
        return made;
    }

    // Must stay above the trust member: members are initialized in the order of declaration, and
    // the trust takes its certificate from the running server.
    std::unique_ptr<FakeOAuthServer> oauth = FakeOAuthServer::start();
    testsupport::ScopedCertificateTrust trust{oauth->certificate()};
    duzudevi::MCPTokenRefresher refresher;
    IntegrationApprovals approvals{folder.filePath("chats")};
    Integration signedIn = mcpIntegration(QStringLiteral("signed"), QStringLiteral("https://signed.example/mcp"));
    duzudevi::OAuthTokens tokens;
};

// Follows one removal through the places that know the integration: store, model, OAuth server,
// keychain, refresher and approvals.
TEST_F(RemovalTest, RemovalTakesItOutOfTheStoreThenRevokesOnceAndDeletesItsSecrets)
{
    keepSignedIn();
    // The tool name starts with the integration's slug, signed, and the approval must not outlive
    // the integration.
    approvals.allow(QStringLiteral("signed__create"), QStringLiteral("chat-1"));
    IntegrationsModel removing(removalServices());
    // The model reads sign-ins on its own after it is built. Waiting for that keeps the read from
    // mixing with the state set next and with the removal.
    ASSERT_TRUE(testsupport::waitUntil([&] { return removing.hasReadSignIns(); }));
    // Gives the model a state for this id, so the later check that it has none shows that removal
    // dropped it.
    removing.setState(IntegrationState::keyRefused(), signedIn.id);
    captured.clear();

    // The checks below do not wait, so they rely on the revocation and deletions being finished
    // when the task is.
    testsupport::runTask(removing.remove(signedIn, {}));
    EXPECT_EQ(store.integration(signedIn.id), std::nullopt);
    EXPECT_TRUE(removing.integrations().empty());
    EXPECT_EQ(removing.state(signedIn.id), std::nullopt);
    // Only the refresh token is sent for revocation; the access token, access-kept, does not
    // appear in the list.
    EXPECT_EQ(oauth->revokedTokens(), QStringList{QStringLiteral("refresh-kept")}) << "revoked once";
    EXPECT_FALSE(hasItem(IntegrationSecretStore::oauthAccount(signedIn.id)));
    EXPECT_FALSE(hasItem(IntegrationSecretStore::clientSecretAccount(signedIn.id)));
    EXPECT_EQ(refresher.storedTokens(signedIn.id), std::nullopt);
    EXPECT_FALSE(approvals.isAllowed(QStringLiteral("signed__create"), QStringLiteral("chat-1")));
    ASSERT_EQ(capturedNames(), QStringList{"integration_removed"});
    EXPECT_EQ(captured[0].properties.value("days_since_added").toLongLong(), 1);
    EXPECT_EQ(captured[0].properties.value("kind"), QStringLiteral("mcp_server"));
}

// A revoked token cannot be brought back, so the store has to agree before anything else is
// touched. When it refuses, the sign-in must still be complete.
TEST_F(RemovalTest, ARemovalTheStoreRefusesLosesNothing)
{
    // Comes before the damage, since it adds the integration to the list.
    keepSignedIn();
    damageList();
    duzudevi::IntegrationStore reread{AppIntegrationStore::setupIn(folder.filePath("ZRIntegrations"))};
    IntegrationsModelServices over = removalServices();
    over.store = &reread;
    IntegrationsModel removing(over);
    ASSERT_TRUE(testsupport::waitUntil([&] { return removing.hasReadSignIns(); }));

    testsupport::runTask(removing.remove(signedIn, {}));
    const QList<testsupport::CapturedEvent> logged = logger->eventsWithAction(QStringLiteral("remove_integration"));
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(logged[0].message, QStringLiteral("An integration could not be removed"));
    EXPECT_EQ(logged[0].field(QStringLiteral("kind")), QStringLiteral("mcp_server"));
    EXPECT_TRUE(oauth->revokedTokens().isEmpty());
    EXPECT_TRUE(hasItem(IntegrationSecretStore::oauthAccount(signedIn.id)));
    EXPECT_TRUE(hasItem(IntegrationSecretStore::clientSecretAccount(signedIn.id)));
    EXPECT_TRUE(captured.isEmpty());
}

TEST_F(RemovalTest, RemovingAServerOrADeviceWithoutRevocationSendsNoRequest)
{
    Integration keyed = mcpIntegration(QStringLiteral("keyed"), QStringLiteral("https://keyed.example/mcp"));
    keyed.kind = duzudevi::IntegrationKind::mcp({QUrl(QStringLiteral("https://keyed.example/mcp")),
                                                  duzudevi::MCPAuth::headers({QStringLiteral("X-Key")})});
    const Integration calendar = deviceIntegration(duzudevi::DeviceIntegrationKind::calendar);
    // Must precede keepSignedIn, which writes the tokens to the keychain; without an endpoint in
    // the stored tokens there is nowhere to send a revocation.
    tokens.revocationEndpoint.reset();
    keepSignedIn();
    add(keyed);
    add(calendar);
    ASSERT_TRUE(duzudevi::KeychainManager::shared().save(
        IntegrationSecretStore::service, IntegrationSecretStore::headerAccount(keyed.id, QStringLiteral("X-Key")),
        QStringLiteral("key"), true));
    IntegrationsModel removing(removalServices());
    // The order of removal fixes the order of the events, so the third one, at index 2, belongs to
    // the calendar.
    for (const Integration& each : {signedIn, keyed, calendar})
        testsupport::runTask(removing.remove(each, {}));
    // Looks at requests rather than revoked tokens, so an attempt the server turned down would
    // show as well.
    EXPECT_TRUE(oauth->requests(FakeOAuthServer::revocationPath).isEmpty());
    EXPECT_TRUE(removing.integrations().empty());
    // One count covers the tokens, the client secret and the header key together.
    EXPECT_EQ(keychain->itemCount(), 0);
    EXPECT_EQ(capturedNames(), (QStringList{"integration_removed", "integration_removed", "integration_removed"}));
    EXPECT_EQ(captured[2].properties.value("kind"), QStringLiteral("iphone"));
}

// MARK: - Catalog refreshes

const WireJson serverInfo{{"name", "notes"}, {"version", "1"}};

// Lets a test stop a catalog refresh half way by holding back the answer to tools/list. Discovery
// is answered at once, so the listing is the step where a refresh can be kept waiting.
class CatalogRefreshTest : public IntegrationsModelSwitchesTest {
protected:
    CatalogRefreshTest()
    {
        fake->onMethod(QStringLiteral("server/discover"),
                       [](const FakeMcpServer::Call& call, std::shared_ptr<testsupport::HttpResponder> responder) {
                           FakeMcpServer::answerJson(
                               *responder,
                               FakeMcpServer::result(
                                   *call.id, {{"supportedVersions", {"2026-07-28"}},
                                              {"capabilities", {{"tools", WireJson::object()}}},
                                              {"_meta", {{"io.modelcontextprotocol/serverInfo", serverInfo}}}}));
                       });
        fake->onMethod(QStringLiteral("tools/list"),
                       [this](const FakeMcpServer::Call& call, std::shared_ptr<testsupport::HttpResponder> responder) {
                           if (holdListing) {
                               // Keeping the responder leaves the request open. The id is kept
                               // with it, because a JSON-RPC answer must carry the id of its
                               // request.
                               held = std::move(responder);
                               heldID = *call.id;
                               return;
                           }
                           answerListing(*responder, *call.id);
                       });
        server = mcpIntegration(QStringLiteral("notes"), fake->url().toString());
    }

    static void answerListing(testsupport::HttpResponder& responder, const WireJson& id)
    {
        FakeMcpServer::answerJson(
            responder, FakeMcpServer::result(id, {{"tools", {{{"name", "add"}, {"inputSchema", {{"type", "object"}}}}}}}));
    }

    // Counts requests received, including one still held. The count is not reset between cases, so
    // a loop has to compare against an earlier value.
    int listings() const { return static_cast<int>(fake->calls(QStringLiteral("tools/list")).size()); }

    std::unique_ptr<FakeMcpServer> fake = FakeMcpServer::start();
    testsupport::ScopedCertificateTrust trust{fake->certificate()};
    Integration server;
    // Read when a listing arrives. Clearing it does not release a request already held; that takes
    // a call to answerListing.
    bool holdListing = false;
    std::shared_ptr<testsupport::HttpResponder> held;
    WireJson heldID;
};

// An activation during a chat is remembered, not counted: three of them still lead to one refresh
// when the chat ends. Without a server to list, no request is made in either state.
TEST_F(CatalogRefreshTest, ActivationRefreshesStaleCatalogsOnlyOnceNoChatRuns)
{
    struct Case {
        const char* what;
        bool hasServer;
        int activationsWhileRunning;
        bool chatEnds;
        int listings;
    };
    const std::vector<Case> cases{
        {"no server: device access only, even while a chat runs", false, 1, true, 0},
        {"no chat running: at once", true, 0, false, 1},
        {"a chat runs: held until it ends", true, 1, false, 0},
        {"a chat runs, then ends: one refresh", true, 1, true, 1},
        {"several activations while it runs: still one", true, 3, true, 1},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        // Undoes the previous case, so that hasServer alone decides what the new model finds.
        store.remove(server.id);
        if (each.hasServer)
            add(server);
        makeModel();
        // The fake server lives through the whole loop. In the fourth case, for instance, one
        // listing has already been made, so the count must go from 1 to 2.
        const int before = listings();
        if (each.activationsWhileRunning > 0)
            chats.setRunning(QStringLiteral("chat-1"), true);
        // A case with 0 activations during a chat still activates once, with no chat running.
        for (int activation = 0; activation < std::max(1, each.activationsWhileRunning); ++activation)
            model->refreshOnActivation();
        if (each.chatEnds)
            chats.setRunning(QStringLiteral("chat-1"), false);
        if (each.listings > 0) {
            ASSERT_TRUE(testsupport::waitUntil([&] { return listings() - before == each.listings; }));
        }
        // Gives an unwanted extra refresh time to show. Where no listing is expected this is the
        // only wait, because a wait for zero would succeed at once.
        settle();
        EXPECT_EQ(listings() - before, each.listings);
        // A refresh still owed goes with its model.
        model.reset();
        // The chat may end only after the model is gone. The other way round, the refresh held in
        // the third case would start here and could be counted in the next one.
        chats.setRunning(QStringLiteral("chat-1"), false);
    }
}

TEST_F(CatalogRefreshTest, StaleRefreshesAndOneIntegrationsRefreshNeverOverlap)
{
    add(server);
    makeModel();
    holdListing = true;
    // QCoro tasks start when called, so keeping the task without awaiting it leaves the refresh
    // running while the test goes on.
    QCoro::Task<> first = model->refreshStale();
    ASSERT_TRUE(testsupport::waitUntil([&] { return held != nullptr; }));
    // If this call listed too, its request would be held as well and the task could not finish.
    testsupport::runTask(model->refreshStale());
    EXPECT_EQ(listings(), 1) << "a second stale refresh while one runs returns at once";
    // Cleared before the answer, so that a listing arriving while the first refresh finishes would
    // be answered at once.
    holdListing = false;
    answerListing(*held, heldID);
    testsupport::runTask(std::move(first));
    // Forgets the old responder; otherwise the next wait would succeed at once, before the new
    // request has arrived.
    held.reset();

    holdListing = true;
    // Lists again although the catalog has just been fetched: a refresh of one integration does
    // not ask whether it is stale.
    QCoro::Task<> refreshing = model->refreshCatalog(server);
    ASSERT_TRUE(testsupport::waitUntil([&] { return held != nullptr; }));
    EXPECT_EQ(model->refreshingIDs(), QSet<QString>{server.id});
    testsupport::runTask(model->refreshCatalog(server));
    testsupport::runTask(model->refreshCatalog(deviceIntegration(duzudevi::DeviceIntegrationKind::maps)));
    EXPECT_EQ(listings(), 2) << "one refresh per integration at a time; none for a device";
    answerListing(*held, heldID);
    testsupport::runTask(std::move(refreshing));
    EXPECT_TRUE(model->refreshingIDs().isEmpty());
    // The state may arrive after the refresh task has finished, so it is waited for and not
    // compared at once.
    ASSERT_TRUE(testsupport::waitUntil([&] { return model->state(server.id) == IntegrationState::ready(); }))
        << "the refresh's state reaches the model through the pool";
}

} // namespace
} // namespace vosk::testing::integrations_model_switches_tests
