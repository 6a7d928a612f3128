/*
 * Drives the pool of MCP connections from outside, through a real HttpClient that talks to servers
 * started inside the test process or to Node servers. A fixture sets up a fake server, an
 * in-memory keychain, a store in a temporary folder and a recorder of states. Most tests then run
 * a refresh to its end and compare four things: the catalog or exception that came back, the
 * catalog in the store, the published state, and the requests the server saw. Published states are
 * looked at after the event queue has run, so the helpers process events before they return. Two
 * tests without the fixture check the mapping of failures to states and the staleness rule as
 * plain tables.
 */
#include "IntegrationConnections/MCPConnections.h"

#include "Foundation/CancellationToken.h"
#include "Foundation/HttpClient.h"
#include "Foundation/HttpError.h"
#include "Integrations/HTTPRequestError.h"
#include "Integrations/IntegrationSecretStore.h"
#include "Integrations/IntegrationStateSink.h"
#include "Integrations/IntegrationStore.h"
#include "Keychain/KeychainManager.h"
#include "MCP/MCPConnection.h"
#include "MCP/MCPError.h"

#include "FakeMcpServer.h"
#include "InMemoryKeychainBackend.h"
#include "NodeMcpServer.h"
#include "RunTask.h"
#include "SelfSignedCertificate.h"
#include "TemporaryFolder.h"

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

using namespace duzudevi;
using testsupport::FakeMcpServer;

namespace {

// The integrations model's side of the states, as the pool hands them over.
class RecordedStates final : public IntegrationStateSink {
public:
    // An id that was never set and one whose state was taken away both read as nullopt.
    std::optional<IntegrationState> state(const QString& id) const override
    {
        const auto found = states.find(id);
        return found == states.end() ? std::nullopt : std::optional<IntegrationState>(found->second);
    }
    void setState(const QString& id, std::optional<IntegrationState> state) override
    {
        // Counts calls, not differences: setting the same state again or erasing a missing one
        // still adds one. A count of 0 therefore proves that nothing was published at all.
        ++changes;
        if (state)
            states[id] = *state;
        else
            states.erase(id);
    }

    // Tests write here directly to plant an earlier state, which leaves the change count
    // untouched.
    std::map<QString, IntegrationState> states;
    int changes = 0;
};

nlohmann::json mcpTool(const char* name)
{
    return {{"name", name}, {"inputSchema", {{"type", "object"}}}};
}

// The one id also serves as slug and name, so the place of a saved catalog follows from it:
// "weather" ends up in ZRIntegrations/weather/catalog.json.
Integration server(QString id, QUrl url, MCPAuth auth = MCPAuth::none())
{
    Integration integration;
    integration.id = id;
    integration.slug = id;
    integration.name = id;
    integration.kind = IntegrationKind::mcp({std::move(url), std::move(auth)});
    return integration;
}

// The API is given as base address, authentication and an optional address of its OpenAPI
// document; nullopt in the last place means there is no document to read.
Integration webAPI(QString id, HTTPAPI api)
{
    Integration integration;
    integration.id = id;
    integration.slug = id;
    integration.name = "Shop";
    integration.kind = IntegrationKind::http(std::move(api));
    return integration;
}

// Built anew for each test, so connections, keys and stored catalogs do not carry over from one
// test to the next.
class MCPConnectionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fake = FakeMcpServer::start();
        // Needs the running server's certificate, so the server starts first. The trust has to be
        // in place before the client makes its first request.
        trust = std::make_unique<testsupport::ScopedCertificateTrust>(fake->certificate());
        // The keychain manager is shared by the whole process. The backend it had is kept, so that
        // TearDown can put it back for whatever runs next.
        previousKeychain = KeychainManager::shared().setBackend(keychain);
        store = std::make_unique<IntegrationStore>(IntegrationStoreSetup{
            folder.makeFolder("ZRIntegrations"), [](const QString&) { return std::optional<QString>(); },
            [](DeviceIntegrationKind) { return std::optional<IntegrationCatalog>(); }});
        pool = std::make_unique<MCPConnections>(client, states);
    }
    void TearDown() override
    {
        // The pool goes while the in-memory keychain is still installed, so nothing it does on its
        // way out can reach the previous backend. A test may have dropped the pool already;
        // resetting a null pointer does nothing.
        pool.reset();
        KeychainManager::shared().setBackend(previousKeychain);
    }

    // A legacy server: discovery is not understood, "initialize" opens a
    // session with an id, the mcpTool list is the given one.
    void serveLegacy(nlohmann::json tools, std::optional<nlohmann::json> capabilities, const QByteArray& sessionID = "session-7")
    {
        // -32601 is the JSON-RPC code for an unknown method. After this answer the client turns to
        // "initialize", which settles the legacy era.
        fake->onMethod("server/discover", [](const FakeMcpServer::Call& call, auto responder) {
            FakeMcpServer::answerJson(*responder, FakeMcpServer::error(*call.id, -32601, "Method not found"));
        });
        // The handlers run after serveLegacy has returned, so they hold copies of its arguments
        // and not references.
        fake->onMethod("initialize", [capabilities, sessionID](const FakeMcpServer::Call& call, auto responder) {
            nlohmann::json result{{"protocolVersion", "2025-11-25"}, {"serverInfo", {{"name", "weather"}, {"version", "1.0"}}}};
            // Without capabilities the key is missing from the result altogether, which is a
            // different answer from an empty object.
            if (capabilities)
                result["capabilities"] = *capabilities;
            // The session id travels in a response header, not in the JSON. The client sends it
            // back in the same header when it closes the session, and that is how tests tell which
            // session was closed.
            FakeMcpServer::answerJson(*responder, FakeMcpServer::result(*call.id, result), {{"mcp-session-id", sessionID}});
        });
        fake->onMethod("tools/list", [tools](const FakeMcpServer::Call& call, auto responder) {
            FakeMcpServer::answerJson(*responder, FakeMcpServer::result(*call.id, {{"tools", tools}}));
        });
    }
    // A session is closed by an HTTP DELETE, which is not a JSON-RPC call, so the raw requests are
    // searched. The list is a snapshot; closing happens in the background, so callers poll this
    // method.
    QList<testsupport::HttpRequest> deletes() const
    {
        QList<testsupport::HttpRequest> found;
        for (const testsupport::HttpRequest& request : fake->requests())
            if (request.method == "DELETE")
                found.append(request);
        return found;
    }
    // The pool refreshes only what the store holds.
    void storeOnce(const Integration& integration)
    {
        // The list is copied out under the lock and searched afterwards, so that add() is not
        // called from inside withLock. Only ids are compared: when a test refreshes "shop" with
        // one document address and then another, the store keeps the first integration while
        // refreshCatalog receives the second.
        const std::vector<Integration> stored
            = store->withLock([](IntegrationStore::Locked& locked) { return locked.integrations(); });
        if (std::none_of(stored.begin(), stored.end(), [&](const Integration& each) { return each.id == integration.id; }))
            store->add(integration, std::nullopt, std::nullopt);
    }
    IntegrationCatalog refresh(const Integration& integration)
    {
        storeOnce(integration);
        IntegrationCatalog catalog = testsupport::runTask(pool->refreshCatalog(integration, store.get()));
        // Runs what the refresh left queued for this thread, so that a state on its way to the
        // recorder has arrived before the test reads it.
        QCoreApplication::processEvents();
        return catalog;
    }
    // Hands the exception back as a value, so that a test can check the published state as well as
    // the type of the failure. A refresh that succeeds is recorded as a test failure.
    std::exception_ptr failedRefresh(const Integration& integration)
    {
        storeOnce(integration);
        try {
            testsupport::runTask(pool->refreshCatalog(integration, store.get()));
        } catch (...) {
            QCoreApplication::processEvents();
            // Has to be called while the handler is active. The returned pointer keeps the
            // exception alive after the handler ends.
            return std::current_exception();
        }
        ADD_FAILURE() << "the refresh succeeded";
        return nullptr;
    }
    // Reads through the store and not from the refresh's return value, so it shows what was really
    // saved. It is nullopt when no catalog was saved for the id.
    std::optional<IntegrationCatalog> stored(const QString& id)
    {
        return store->withLock([&id](IntegrationStore::Locked& locked) { return locked.readCatalog(id); });
    }
    void storeKey(const QString& id, const QString& header, const QString& value)
    {
        // The account is made from the id and the header name together, so tests pass the same
        // name here as in MCPAuth::headers.
        KeychainManager::shared().save(IntegrationSecretStore::service, IntegrationSecretStore::headerAccount(id, header),
                                       value, true);
    }

    std::unique_ptr<FakeMcpServer> fake;
    std::unique_ptr<testsupport::ScopedCertificateTrust> trust;
    std::shared_ptr<testsupport::InMemoryKeychainBackend> keychain = std::make_shared<testsupport::InMemoryKeychainBackend>();
    std::shared_ptr<KeychainBackend> previousKeychain;
    testsupport::TemporaryFolder folder;
    std::unique_ptr<IntegrationStore> store;
    std::shared_ptr<RecordedStates> states = std::make_shared<RecordedStates>();
    // Declared before the pool and so destroyed after it: the pool is built on this client.
    HttpClient client;
    // Some tests replace this with a pool that has shorter time-outs or another client.
    std::unique_ptr<MCPConnections> pool;
};

} // namespace

TEST_F(MCPConnectionsTest, OneConnectionPerServerWhileItsAddressAndAuthenticationStay)
{
    const QUrl address = fake->url();
    MCPOAuthConfiguration oauth;
    oauth.issuer = "https://auth.example.com";
    MCPOAuthConfiguration otherScopes = oauth;
    otherScopes.scopes = QStringList{"repo"};

    // Comparing the shared pointers compares identity. The results are kept in variables for a
    // reason: while an old connection lives, a new one cannot be allocated at its address and pass
    // for the same.
    const auto first = pool->connection(server("a", address, MCPAuth::headers({"Authorization"})), std::nullopt);
    EXPECT_EQ(pool->connection(server("a", address, MCPAuth::headers({"Authorization"})), std::nullopt), first);
    storeKey("a", "Authorization", "Bearer new");
    EXPECT_EQ(pool->connection(server("a", address, MCPAuth::headers({"Authorization"})), std::nullopt), first)
        << "a new key value alone keeps the connection";

    // The header's name belongs to the authentication, its value does not: storing another value
    // kept the connection, asking for another header replaces it.
    const auto renamed = pool->connection(server("a", address, MCPAuth::headers({"X-Key"})), std::nullopt);
    EXPECT_NE(renamed, first);
    const auto signedIn = pool->connection(server("a", address, MCPAuth::oauth(oauth)), std::nullopt);
    EXPECT_NE(signedIn, renamed);
    EXPECT_EQ(pool->connection(server("a", address, MCPAuth::oauth(oauth)), std::nullopt), signedIn);
    // Issuer and everything else are equal here; a difference in the scopes alone is enough for a
    // new connection.
    EXPECT_NE(pool->connection(server("a", address, MCPAuth::oauth(otherScopes)), std::nullopt), signedIn);
    const auto moved = pool->connection(server("a", fake->url("/other")), std::nullopt);
    EXPECT_EQ(moved->url(), fake->url("/other"));
    EXPECT_NE(pool->connection(server("b", address), std::nullopt), moved) << "one per integration";

    // The pool has not seen "c" yet, so this lookup creates the connection, and the era and
    // version come from the catalog passed along, before any request is made.
    IntegrationCatalog stored;
    stored.connection = MCPConnectionInfo{MCPConnectionInfo::Era::legacy, "2025-06-18"};
    EXPECT_EQ(pool->connection(server("c", address), stored)->connectionInfo(), stored.connection)
        << "a new connection starts in the protocol the server agreed to before";
    // An integration of the HTTP kind has no MCP server to connect to. Callers must check the kind
    // first, as the lookup throws instead of returning null.
    EXPECT_THROW(pool->connection(webAPI("d", {QUrl("https://api.example.com"), MCPAuth::none(), std::nullopt}), std::nullopt),
                 std::invalid_argument);
}

TEST_F(MCPConnectionsTest, ACatalogHoldsTheSortedToolsAndTheEraAndIsSavedWithTheStateReady)
{
    // Served out of order, so the expected alpha, mid, zeta can only come from sorting.
    serveLegacy(nlohmann::json::array({mcpTool("zeta"), mcpTool("alpha"), mcpTool("mid")}), std::nullopt);
    const Integration weather = server("weather", fake->url());

    const IntegrationCatalog catalog = refresh(weather);

    QStringList names;
    for (const CatalogTool& each : catalog.tools)
        names.append(each.name);
    EXPECT_EQ(names, (QStringList{"alpha", "mid", "zeta"}));
    EXPECT_EQ(catalog.connection, (MCPConnectionInfo{MCPConnectionInfo::Era::legacy, "2025-11-25"}));
    EXPECT_EQ(catalog.server->name, "weather");
    EXPECT_EQ(catalog.supportsResources, false) << "no capabilities";
    EXPECT_EQ(catalog.prompts, std::nullopt);
    EXPECT_TRUE(fake->calls("prompts/list").isEmpty()) << "no prompt request without the capability";
    // Compares the whole catalog, so every compared field has to survive being written and read
    // back unchanged.
    EXPECT_EQ(stored("weather"), catalog);
    EXPECT_TRUE(folder.exists("ZRIntegrations/weather/catalog.json"));
    EXPECT_EQ(states->state("weather"), IntegrationState::ready());

    // The session stays open: a second read lists the tools without a new handshake.
    refresh(weather);
    // Both counts cover the two refreshes together: one handshake, two lists.
    EXPECT_EQ(fake->calls("initialize").size(), 1);
    EXPECT_EQ(fake->calls("tools/list").size(), 2);
}

TEST_F(MCPConnectionsTest, PromptsAreReadOnlyWhenOfferedAndAFailedOrEmptyListLeavesThemOut)
{
    serveLegacy(nlohmann::json::array({mcpTool("forecast")}), nlohmann::json{{"prompts", nlohmann::json::object()}, {"resources", nlohmann::json::object()}});
    // Picks the answer by turn: the first request fails, the second gets an empty list, the third
    // gets one prompt. The three refreshes below rely on that order, and each must ask exactly
    // once.
    int promptLists = 0;
    fake->onMethod("prompts/list", [&promptLists](const FakeMcpServer::Call& call, auto responder) {
        ++promptLists;
        if (promptLists == 1)
            FakeMcpServer::answerJson(*responder, FakeMcpServer::error(*call.id, -32603, "broken"));
        else if (promptLists == 2)
            FakeMcpServer::answerJson(*responder, FakeMcpServer::result(*call.id, {{"prompts", nlohmann::json::array()}}));
        else
            FakeMcpServer::answerJson(*responder, FakeMcpServer::result(*call.id, {{"prompts", nlohmann::json::array({{{"name", "plan"}}})}}));
    });
    const Integration weather = server("weather", fake->url());

    const IntegrationCatalog failed = refresh(weather);
    // The failed prompt list does not fail the refresh. Its tools are kept and the prompts are
    // merely absent.
    EXPECT_EQ(failed.tools.size(), 1u);
    EXPECT_EQ(failed.supportsResources, true);
    EXPECT_EQ(failed.prompts, std::nullopt);
    EXPECT_EQ(refresh(weather).prompts, std::nullopt) << "an empty list is no prompts";
    const IntegrationCatalog listed = refresh(weather);
    ASSERT_TRUE(listed.prompts);
    EXPECT_EQ(listed.prompts->size(), 1u);
    EXPECT_EQ(promptLists, 3);
}

TEST_F(MCPConnectionsTest, RemovingClosesTheSessionInTheBackgroundAndTheNextUseMakesANewConnection)
{
    // An id the pool holds no connection for must be accepted without an exception.
    pool->remove("never-connected");
    serveLegacy(nlohmann::json::array({mcpTool("forecast")}), std::nullopt, "session-42");
    const Integration weather = server("weather", fake->url());
    refresh(weather);
    // This reference is still held during the removal, and the session closes all the same.
    // Removing does not wait for other holders, unlike the replacement in the next test.
    const auto before = pool->connection(weather, std::nullopt);

    pool->remove("weather");
    ASSERT_TRUE(testsupport::waitUntil([this] { return !deletes().isEmpty(); }));
    EXPECT_EQ(deletes().first().header("mcp-session-id"), "session-42");
    EXPECT_NE(pool->connection(weather, std::nullopt), before);
}

TEST_F(MCPConnectionsTest, AConnectionReplacedOnAnAuthenticationChangeClosesOnceItsLastHolderLetsGo)
{
    serveLegacy(nlohmann::json::array({mcpTool("forecast")}), std::nullopt, "session-9");
    refresh(server("weather", fake->url()));
    // Gets the very connection the refresh opened, since address and authentication are the same,
    // and so becomes a holder of session-9.
    std::shared_ptr<MCPConnection> held = pool->connection(server("weather", fake->url()), std::nullopt);

    storeKey("weather", "X-Key", "k");
    pool->connection(server("weather", fake->url(), MCPAuth::headers({"X-Key"})), std::nullopt);
    // That something does not happen can only be shown by waiting a while, here 200 milliseconds.
    EXPECT_FALSE(testsupport::waitUntil([this] { return !deletes().isEmpty(); }, std::chrono::milliseconds(200)))
        << "still held: not closed";

    held.reset();
    ASSERT_TRUE(testsupport::waitUntil([this] { return !deletes().isEmpty(); }));
    // The replacement was looked up but not used for a request, so session-9 is the one session
    // there is to close.
    EXPECT_EQ(deletes().size(), 1);
    EXPECT_EQ(deletes().first().header("mcp-session-id"), "session-9");
}

TEST_F(MCPConnectionsTest, AFailedRefreshPublishesWhatItMeansAndThrowsIt)
{
    fake->onMethod("server/discover", [](const FakeMcpServer::Call&, auto responder) {
        responder->respond(401, "no", {{"www-authenticate", "Bearer scope=\"repo\""}});
    });
    // The opening by "initialize" is refused too, so falling back from discovery cannot let the
    // refresh through.
    fake->onMethod("initialize", [](const FakeMcpServer::Call&, auto responder) { responder->respond(401, "no"); });
    storeKey("keyed", "Authorization", "Bearer old");

    const std::exception_ptr refused = failedRefresh(server("keyed", fake->url(), MCPAuth::headers({"Authorization"})));
    EXPECT_THROW(std::rethrow_exception(refused), MCPError);
    // The same 401 means different things: with a key header the key was refused, while "open"
    // below, which has no authentication set up, is asked to sign in.
    EXPECT_EQ(states->state("keyed"), IntegrationState::keyRefused());
    EXPECT_EQ(fake->calls().first().http.header("authorization"), "Bearer old");

    failedRefresh(server("open", fake->url()));
    EXPECT_EQ(states->state("open")->kind, IntegrationState::Kind::needsSignIn);

    // Relies on nothing listening on this loopback port, so the connection itself fails and there
    // is no HTTP answer to interpret.
    failedRefresh(server("nowhere", QUrl("http://127.0.0.1:9/mcp")));
    EXPECT_EQ(states->state("nowhere")->kind, IntegrationState::Kind::unreachable);
    EXPECT_FALSE(stored("keyed"));
}

// Needs no fixture, as the mapping is a static function of the integration and the exception.
TEST(MCPConnectionsStates, RefusalsAndOtherFailuresMapToStates)
{
    // Both errors below carry this one challenge. With OAuth, insufficientScope passes "repo" and
    // "admin" on to the sign-in, whereas unauthorized yields nullopt although the scopes are
    // there. With a key, both become keyRefused and the scopes are dropped.
    MCPAuthChallenge scoped;
    scoped.scopes = QStringList{"repo", "admin"};
    const Integration oauth = server("o", QUrl("https://a.example/mcp"), MCPAuth::oauth({}));
    const Integration keyed = server("k", QUrl("https://a.example/mcp"), MCPAuth::headers({"Authorization"}));
    const MCPError insufficient = MCPError::insufficientScope(scoped);
    const MCPError unauthorized = MCPError::unauthorized(scoped);
    const MCPError timedOut = MCPError::timedOut("The server did not start answering within a minute.");
    const struct {
        const char* what;
        const Integration& integration;
        std::exception_ptr failure;
        // nullopt, as for a cancellation, means that the failure says nothing about the server and
        // there is no state to publish.
        std::optional<IntegrationState> state;
    } cases[] = {
        {"scope, signed in", oauth, std::make_exception_ptr(insufficient), IntegrationState::needsSignIn(QStringList{"repo", "admin"})},
        {"refused, signed in", oauth, std::make_exception_ptr(unauthorized), IntegrationState::needsSignIn(std::nullopt)},
        {"scope, keyed", keyed, std::make_exception_ptr(insufficient), IntegrationState::keyRefused()},
        {"refused, keyed", keyed, std::make_exception_ptr(unauthorized), IntegrationState::keyRefused()},
        {"a time-out", keyed, std::make_exception_ptr(timedOut),
         IntegrationState::unreachable("The server did not start answering within a minute.")},
        {"another failure", keyed, std::make_exception_ptr(std::runtime_error("disk full")), IntegrationState::unreachable("disk full")},
        {"cancelled", keyed, std::make_exception_ptr(CancelledError()), std::nullopt},
    };
    for (const auto& item : cases)
        EXPECT_EQ(MCPConnections::serverFailureState(item.integration, item.failure), item.state) << item.what;

    EXPECT_EQ(IntegrationState::authFailure(webAPI("w", {QUrl("https://a.example"), MCPAuth::none(), std::nullopt}), QStringList{"x"}),
              IntegrationState::needsSignIn(QStringList{"x"}));
    // Scopes are compared in order, and an unknown set (nullopt) is not the same as an empty one.
    EXPECT_NE(IntegrationState::needsSignIn(QStringList{"a", "b"}), IntegrationState::needsSignIn(QStringList{"b", "a"}));
    EXPECT_NE(IntegrationState::needsSignIn(std::nullopt), IntegrationState::needsSignIn(QStringList{}));
}

TEST(MCPConnectionsStaleness, ACatalogIsStaleWhenMissingWithoutAUsefulLifetimeOrOutOfIt)
{
    // A fixed date passed in as the time to compare with keeps the table independent of the clock.
    const Date fetched = Date::fromSecondsSinceReference(700000000.0);
    const auto catalog = [fetched](std::optional<qint64> ttl) {
        IntegrationCatalog made;
        made.fetchedAt = fetched;
        made.ttlMs = ttl;
        return std::optional<IntegrationCatalog>(made);
    };
    // The lifetime is in milliseconds, the delay in seconds. With 60000, a catalog is fresh at
    // 59.9 seconds and stale at exactly 60.0. A lifetime of zero, a negative one or none is stale
    // at once, while 1 is still fresh at a delay of 0.
    const struct {
        std::optional<IntegrationCatalog> catalog;
        double secondsLater;
        bool stale;
    } cases[] = {
        {catalog(60000), 59.9, false}, {catalog(60000), 60.0, true}, {catalog(60000), 0.0, false},
        {catalog(0), 0.0, true},       {catalog(-5), 0.0, true},     {catalog(std::nullopt), 0.0, true},
        {catalog(1), 0.0, false},      {std::nullopt, 0.0, true},
    };
    for (const auto& item : cases)
        EXPECT_EQ(MCPConnections::isStale(item.catalog, fetched.addingSeconds(item.secondsLater)), item.stale)
            << (item.catalog && item.catalog->ttlMs ? *item.catalog->ttlMs : -1) << " after " << item.secondsLater;
}

TEST_F(MCPConnectionsTest, RefreshingStaleCatalogsReadsOnlyServersThatAreOnAndOutOfDate)
{
    serveLegacy(nlohmann::json::array({mcpTool("forecast")}), std::nullopt);
    std::vector<Integration> integrations{server("stale", fake->url()), server("fresh", fake->url()),
                                          server("off", fake->url()),
                                          webAPI("api", {fake->url("/"), MCPAuth::none(), std::nullopt})};
    // Index 2 is "off". It has no catalog either, so being switched off is all that keeps it from
    // being read.
    integrations[2].isOn = false;
    IntegrationCatalog fresh;
    fresh.fetchedAt = Date::now();
    // 3,600,000 milliseconds is one hour, so this catalog cannot run out during the test.
    fresh.ttlMs = 3'600'000;
    for (const Integration& integration : integrations)
        store->add(integration, integration.id == "fresh" ? std::optional(fresh) : std::nullopt, std::nullopt);

    testsupport::runTask(pool->refreshStale(store.get()));
    QCoreApplication::processEvents();

    EXPECT_TRUE(stored("stale"));
    EXPECT_EQ(stored("fresh"), fresh);
    EXPECT_FALSE(stored("off"));
    EXPECT_FALSE(stored("api"));
    // The three servers share one fake, so a single list request shows that just one was read. The
    // web API is passed over although it is on and has no catalog.
    EXPECT_EQ(fake->calls("tools/list").size(), 1);
    // The skipped integrations get no state at all, not even ready.
    EXPECT_EQ(states->states.size(), 1u);
}

TEST_F(MCPConnectionsTest, ARefreshThatFailsForOneServerLetsTheOthersFinish)
{
    serveLegacy(nlohmann::json::array({mcpTool("forecast")}), std::nullopt);
    // Added ahead of the working server. runTask passes on what a task throws, so this test also
    // requires that refreshStale keeps the failure to itself and reports it as a state.
    store->add(server("broken", QUrl("http://127.0.0.1:9/mcp")), std::nullopt, std::nullopt);
    store->add(server("working", fake->url()), std::nullopt, std::nullopt);

    testsupport::runTask(pool->refreshStale(store.get()));
    QCoreApplication::processEvents();

    EXPECT_TRUE(stored("working"));
    EXPECT_EQ(states->state("working"), IntegrationState::ready());
    EXPECT_EQ(states->state("broken")->kind, IntegrationState::Kind::unreachable);
}

namespace {

// Has one operation, so a catalog built from it holds two tools: the general "request" and one for
// listOrders.
const QByteArray smallDocument = R"({"openapi": "3.0.3", "info": {"title": "Shop", "version": "1"},
  "paths": {"/orders": {"get": {"operationId": "listOrders", "responses": {"200": {"description": "ok"}}}}}})";

} // namespace

TEST_F(MCPConnectionsTest, AWebAPIWithoutADocumentGetsItsCatalogWithoutARequestAndKeepsAWaitingState)
{
    const Integration shop = webAPI("shop", {fake->url("/api"), MCPAuth::headers({"Authorization"}), std::nullopt});
    // Planted as a state that waits for the user. This refresh uses no key and so proves nothing
    // about it, which is why the refusal stays, while the unreachable state planted further down
    // gives way to ready.
    states->states["shop"] = IntegrationState::keyRefused();

    const IntegrationCatalog catalog = refresh(shop);

    ASSERT_EQ(catalog.tools.size(), 1u);
    EXPECT_EQ(catalog.tools.front().name, "request");
    EXPECT_TRUE(fake->requests().isEmpty());
    EXPECT_EQ(stored("shop"), catalog);
    EXPECT_EQ(states->state("shop"), IntegrationState::keyRefused()) << "reading needed no key";

    states->states["shop"] = IntegrationState::unreachable("earlier");
    refresh(shop);
    EXPECT_EQ(states->state("shop"), IntegrationState::ready());
}

TEST_F(MCPConnectionsTest, AWebAPIsDocumentIsReadWithItsKeysOnlyOnItsOwnOrigin)
{
    fake->route("GET", "/openapi.json", [](const testsupport::HttpRequest&, auto responder) {
        responder->respond(200, smallDocument, {{"content-type", "application/json"}});
    });
    storeKey("shop", "Authorization", "Bearer shop-key");
    // The document has the same scheme, host and port as the API, so the stored key goes along
    // with the request for it.
    const Integration shop = webAPI("shop", {fake->url("/api"), MCPAuth::headers({"Authorization"}), fake->url("/openapi.json")});

    const IntegrationCatalog catalog = refresh(shop);

    QStringList names;
    for (const CatalogTool& each : catalog.tools)
        names.append(each.name);
    EXPECT_TRUE(names.contains("request"));
    EXPECT_EQ(names.size(), 2);
    EXPECT_EQ(stored("shop"), catalog);
    EXPECT_EQ(states->state("shop"), IntegrationState::ready());
    const QList<testsupport::HttpRequest> asked = fake->requests("/openapi.json");
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first().header("authorization"), "Bearer shop-key");
    EXPECT_EQ(asked.first().header("accept"), "application/json");
}

TEST_F(MCPConnectionsTest, ARefusedDocumentRefusesTheKeyOnlyWhenTheKeyWentWithIt)
{
    // A second server listens on its own port, and a different port makes a different origin. Its
    // certificate needs its own trust.
    auto elsewhere = FakeMcpServer::start();
    testsupport::ScopedCertificateTrust alsoTrusted(elsewhere->certificate());
    for (testsupport::LoopbackHttpServer* host : {static_cast<testsupport::LoopbackHttpServer*>(fake.get()),
                                                   static_cast<testsupport::LoopbackHttpServer*>(elsewhere.get())}) {
        host->route("GET", "/401", [](const testsupport::HttpRequest&, auto responder) { responder->respond(401, "no"); });
        host->route("GET", "/403", [](const testsupport::HttpRequest&, auto responder) { responder->respond(403, "no"); });
    }
    storeKey("shop", "Authorization", "Bearer shop-key");
    const auto shopWith = [this](QUrl document) {
        return webAPI("shop", {fake->url("/api"), MCPAuth::headers({"Authorization"}), std::move(document)});
    };

    // The three cases in turn: a 401 to a request that carried the key refuses the key; a 403 with
    // the key is just unreachable; a 401 from the other origin is unreachable too, because no key
    // was sent there.
    const std::exception_ptr refused = failedRefresh(shopWith(fake->url("/401")));
    EXPECT_THROW(std::rethrow_exception(refused), HTTPRequestError);
    EXPECT_EQ(states->state("shop"), IntegrationState::keyRefused());

    failedRefresh(shopWith(fake->url("/403")));
    EXPECT_EQ(states->state("shop"), IntegrationState::unreachable("Reading the OpenAPI document failed with HTTP 403."));

    failedRefresh(shopWith(elsewhere->url("/401")));
    EXPECT_EQ(states->state("shop"), IntegrationState::unreachable("Reading the OpenAPI document failed with HTTP 401."));
    ASSERT_EQ(elsewhere->requests("/401").size(), 1);
    EXPECT_EQ(elsewhere->requests("/401").first().header("authorization"), "") << "no keys to another origin";
    EXPECT_FALSE(stored("shop"));
}

TEST_F(MCPConnectionsTest, ADocumentThatNeverStartsOrEndsWithoutAHeadLeavesTheWebAPIUnreachable)
{
    // Takes the request and answers nothing, so the client waits until its own time-out.
    fake->route("GET", "/silent.json", [](const testsupport::HttpRequest&, auto) {});
    fake->route("GET", "/cut.json", [](const testsupport::HttpRequest&, auto responder) { responder->abort(); });
    // The first value cuts the wait for the first byte to 0.3 seconds. The expected text is asked
    // from the same object, as the pool uses these time-outs.
    const MCPTimeouts quick{0.3, 300};
    pool = std::make_unique<MCPConnections>(client, states, quick);
    const auto shopWith = [this](const char* path) {
        return webAPI("shop", {fake->url("/api"), MCPAuth::none(), fake->url(path)});
    };

    failedRefresh(shopWith("/silent.json"));
    EXPECT_EQ(states->state("shop"), IntegrationState::unreachable(quick.firstByteMessage()));

    // Cleared so that the state found after the second failure cannot be left over from the first.
    states->states.clear();
    failedRefresh(shopWith("/cut.json"));
    const std::optional<IntegrationState> cut = states->state("shop");
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->kind, IntegrationState::Kind::unreachable);
    EXPECT_FALSE(cut->message.isEmpty());
    EXPECT_FALSE(stored("shop"));
}

TEST_F(MCPConnectionsTest, ARefreshCancelledByItsClientGoingAwayKeepsTheStateItHad)
{
    fake->route("GET", "/silent.json", [](const testsupport::HttpRequest&, auto) {});
    auto shortLived = std::make_unique<HttpClient>();
    pool = std::make_unique<MCPConnections>(*shortLived, states);
    states->states["shop"] = IntegrationState::keyRefused();
    // The request has reached the server when this fires, so the refresh is certainly under way.
    // The zero timer puts off destroying the client to a later turn of the event loop, outside the
    // signal's own delivery.
    QObject::connect(fake.get(), &testsupport::LoopbackHttpServer::requestReceived, fake.get(),
                     [&shortLived] { QTimer::singleShot(0, [&shortLived] { shortLived.reset(); }); });

    const std::exception_ptr cancelled
        = failedRefresh(webAPI("shop", {fake->url("/api"), MCPAuth::none(), fake->url("/silent.json")}));

    // Confirms that the client really went during the refresh, without which the rest would prove
    // nothing.
    EXPECT_FALSE(shortLived);
    try {
        // Either kind of cancellation will do, the HTTP layer's or the task's. Any other exception
        // fails the test.
        std::rethrow_exception(cancelled);
    } catch (const HttpError& error) {
        EXPECT_EQ(error.kind(), HttpError::Kind::cancelled);
    } catch (const CancelledError&) {
    } catch (const std::exception& other) {
        ADD_FAILURE() << "not a cancellation: " << other.what();
    }
    EXPECT_EQ(states->state("shop"), IntegrationState::keyRefused());
    // The earlier state was planted in the map directly, so it is not counted here.
    EXPECT_EQ(states->changes, 0);
    EXPECT_FALSE(stored("shop"));
}

TEST_F(MCPConnectionsTest, APoolThatGoesDuringARefreshLetsItEndWithoutPublishingOrSaving)
{
    fake->route("GET", "/silent.json", [](const testsupport::HttpRequest&, auto) {});
    // Losing the pool does not stop the request, and the silent server does not answer it, so the
    // short time-out is what brings the refresh to its end.
    pool = std::make_unique<MCPConnections>(client, states, MCPTimeouts{0.3, 300});
    states->states["shop"] = IntegrationState::keyRefused();
    // The pool is destroyed while its own refresh is still waiting. The client, the store and the
    // recorder belong to the fixture and stay alive, but the running task must not touch the pool
    // any more.
    QObject::connect(fake.get(), &testsupport::LoopbackHttpServer::requestReceived, fake.get(),
                     [this] { QTimer::singleShot(0, [this] { pool.reset(); }); });

    const std::exception_ptr ended
        = failedRefresh(webAPI("shop", {fake->url("/api"), MCPAuth::none(), fake->url("/silent.json")}));

    // It ends with what ended its wait, and tells no one.
    EXPECT_FALSE(pool);
    EXPECT_TRUE(ended);
    EXPECT_EQ(states->changes, 0);
    EXPECT_FALSE(stored("shop"));
}

TEST(MCPConnectionsAgainstNodeServers, TheStoredCatalogHoldsEachServersToolsSortedInTheLegacyEraItSettled)
{
    using testsupport::NodeMcpServer;
    for (const NodeMcpServer::Package package : {NodeMcpServer::Package::everything, NodeMcpServer::Package::basicVanillaJs}) {
        // Skipping leaves the whole test, not just this round, so a second package that is
        // unavailable marks the test as skipped after the first has passed.
        if (const QString reason = NodeMcpServer::unavailableReason(package); !reason.isEmpty())
            GTEST_SKIP() << reason.toStdString();
        const std::unique_ptr<NodeMcpServer> node = NodeMcpServer::start(package);
        const testsupport::ScopedCertificateTrust trust(node->certificate());
        // A new folder and store for each package, so the file read below cannot come from the
        // round before.
        testsupport::TemporaryFolder folder;
        IntegrationStore store(IntegrationStoreSetup{folder.makeFolder("ZRIntegrations"),
                                                     [](const QString&) { return std::optional<QString>(); },
                                                     [](DeviceIntegrationKind) { return std::optional<IntegrationCatalog>(); }});
        HttpClient client;
        const auto states = std::make_shared<RecordedStates>();
        MCPConnections pool(client, states);
        const Integration integration = server("node", node->url());
        store.add(integration, std::nullopt, std::nullopt);

        testsupport::runTask(pool.refreshCatalog(integration, &store));
        QCoreApplication::processEvents();

        // Reads the file itself and not through the store, which also pins the names of the JSON
        // fields on disk.
        const Json written = Json::parse(folder.readFile("ZRIntegrations/node/catalog.json").toStdString());
        QStringList names;
        for (const Json& each : written.at("tools"))
            names.append(QString::fromStdString(each.at("name").get<std::string>()));
        QStringList sorted = names;
        std::sort(sorted.begin(), sorted.end());
        // An empty list would count as sorted, so it is ruled out first.
        EXPECT_FALSE(names.isEmpty()) << int(package);
        EXPECT_EQ(names, sorted) << int(package);
        EXPECT_EQ(written.at("connection").at("era"), "legacy") << int(package);
        EXPECT_EQ(states->state("node"), IntegrationState::ready()) << int(package);
        if (package == NodeMcpServer::Package::basicVanillaJs) {
            EXPECT_TRUE(names.contains("get-time"));
        }
    }
}
