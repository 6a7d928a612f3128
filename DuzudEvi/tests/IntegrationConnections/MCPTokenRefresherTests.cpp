/*
 * Signs in at a fake OAuth server, hands the tokens to a refresher, and checks which Authorization
 * field the credentials then give and what is left in the keychain. Most tests sign in, set `now`
 * to the expiry or queue a failure, then ask for headers or force a renewal. Three places are
 * compared: the refresher's memory copy, seen through headers(), the keychain record, seen through
 * inKeychain(), and the server's view of live tokens. Token requests are counted from a mark taken
 * after the sign-in, so the sign-in's own traffic stays out of the result. The last test runs the
 * same path through a real MCP connection.
 */
#include "IntegrationConnections/MCPConnections.h"
#include "Integrations/IntegrationSecretStore.h"
#include "Integrations/IntegrationStateSink.h"
#include "MCP/OAuth/MCPOAuthCredentials.h"
#include "MCP/OAuth/MCPOAuthKeychain.h"
#include "MCP/OAuth/MCPTokenRefresher.h"

#include "CapturingLogger.h"
#include "ClosedLoopbackPort.h"
#include "FakeMcpServer.h"
#include "MCP/OAuth/SignInAtFakeOAuthServer.h"

#include <QSignalSpy>

using namespace duzudevi;
using testsupport::FakeOAuthServer;
using testsupport::InMemoryKeychainBackend;
using testsupport::runTask;

namespace {

const QString integrationID = QStringLiteral("7C0FFEE0-0000-4000-8000-000000000001");

// The whole field set is compared with this, so an extra header fails a test just as a wrong token
// does.
MCPHeaderFields bearerFields(const QString& accessToken)
{
    return {{QStringLiteral("Authorization"), QStringLiteral("Bearer ") + accessToken}};
}

// The refresher is declared before the credentials because they take its address, and members are
// destroyed in reverse order, so the pointer stays valid for the life of the fixture's
// credentials.
class MCPTokenRefresherTest : public SignInAtFakeOAuthServer {
protected:
    // Signs in and keeps the tokens as the sign-in does.
    OAuthTokens signedIn()
    {
        const OAuthTokens tokens = signIn();
        // An EXPECT rather than an ASSERT, since googletest's fatal assertions can't be used in a
        // function that returns a value.
        EXPECT_TRUE(refresher.keep(integrationID, tokens));
        return tokens;
    }

    // Reads the stored record without going through the refresher, so a test can tell what was
    // saved from what is merely held in memory.
    StoredRecord<OAuthTokens> inKeychain() const
    {
        return MCPOAuth::storedOAuthTokens(IntegrationSecretStore::oauthAccount(integrationID));
    }

    // Runs the request for headers to its end, including a refresh if the kept tokens have
    // expired.
    MCPHeaderFields headers() { return runTask(credentials.headers()); }
    // Forces a renewal whatever the expiry says; false means that no new tokens were obtained.
    bool renew() { return runTask(credentials.refresh(std::nullopt)); }

    // Tests move this clock by assigning `now`, so expiry needs no waiting.
    MCPTokenRefresher refresher{clock};
    MCPOAuthCredentials credentials{integrationID, &refresher, &client};
};

} // namespace

TEST_F(MCPTokenRefresherTest, TwoRequestsThatFindTheTokensExpiredShareOneRefresh)
{
    const OAuthTokens tokens = signedIn();
    // The expiry instant itself already counts as expired, so no extra second is added.
    now = *tokens.expiresAt;
    const qsizetype before = tokenRequests();

    // A QCoro task starts running when it is called, not when it is awaited. Both calls have
    // therefore gone as far as their first suspension before either is run to its end, which is
    // why the refresh is already visible two lines on.
    QCoro::Task<MCPHeaderFields> first = credentials.headers();
    QCoro::Task<MCPHeaderFields> second = credentials.headers();
    EXPECT_TRUE(refresher.isRefreshing(integrationID));
    const MCPHeaderFields firstHeaders = runTask(std::move(first));
    const MCPHeaderFields secondHeaders = runTask(std::move(second));

    // The server rotates refresh tokens, so a second request with the same old one would be
    // refused. The second caller has to wait for the first refresh and use its result.
    EXPECT_EQ(tokenRequests(), before + 1);
    ASSERT_TRUE(inKeychain().isFound());
    const OAuthTokens refreshed = *inKeychain().record;
    EXPECT_NE(refreshed.accessToken, tokens.accessToken);
    EXPECT_EQ(firstHeaders, bearerFields(refreshed.accessToken));
    EXPECT_EQ(secondHeaders, firstHeaders);
    EXPECT_FALSE(refresher.isRefreshing(integrationID));
}

TEST_F(MCPTokenRefresherTest, TokensCountAsExpiredFromTheirExpiryInstantOn)
{
    struct Case {
        double secondsUntilExpiry;
        bool refreshes;
    };
    // There is no early margin: one millisecond before expiry the token is still used, at 0 it is
    // refreshed. The value is subtracted from the expiry, so -1 sets the clock one second past it.
    const Case cases[] = {{1, false}, {0.001, false}, {0, true}, {-1, true}};
    for (const Case& testCase : cases) {
        // Each round signs in anew, because a round that refreshes has replaced the tokens it
        // began with.
        const OAuthTokens tokens = signedIn();
        now = tokens.expiresAt->addingSeconds(-testCase.secondsUntilExpiry);
        const qsizetype before = tokenRequests();
        const MCPHeaderFields signedWith = headers();
        EXPECT_EQ(tokenRequests() - before, testCase.refreshes ? 1 : 0) << testCase.secondsUntilExpiry;
        // Two booleans are compared: a refresh must change the token and no refresh must leave it.
        // For the case 0 the headers differ from the old ones, so false equals !true.
        EXPECT_EQ(signedWith == bearerFields(tokens.accessToken), !testCase.refreshes) << testCase.secondsUntilExpiry;
    }
}

TEST_F(MCPTokenRefresherTest, TokensWithoutExpiryAreRefreshedOnlyAfterARejection)
{
    // A null lifetime gives tokens without an expiry, as the assertion below confirms, so the
    // clock can't make them stale.
    server->setExpiresIn(nullptr);
    const OAuthTokens tokens = signedIn();
    ASSERT_EQ(tokens.expiresAt, std::nullopt);
    // Ten years of 365 days, to show that age alone doesn't lead to a refresh.
    now = now.addingSeconds(10 * 365 * 86400.0);
    const qsizetype before = tokenRequests();
    EXPECT_EQ(headers(), bearerFields(tokens.accessToken));
    EXPECT_EQ(tokenRequests(), before);

    // The rejection exists at the server alone; nothing in the kept tokens shows it, so the
    // renewal has to be asked for.
    server->invalidateAccessTokens();
    EXPECT_TRUE(renew());
    EXPECT_EQ(tokenRequests(), before + 1);
    const MCPHeaderFields renewed = headers();
    EXPECT_NE(renewed, bearerFields(tokens.accessToken));
    // A different token isn't proof enough, so the server is asked whether it accepts the new one.
    EXPECT_TRUE(server->acceptsAuthorization(renewed.at("Authorization").toUtf8()));
}

TEST_F(MCPTokenRefresherTest, ARefusedRefreshForgetsTheTokensAndRequestsGoUnsigned)
{
    const OAuthTokens tokens = signedIn();
    now = *tokens.expiresAt;
    // Answers the next token request with a definite refusal. Unlike an outage, this means that
    // the refresh token is of no more use.
    server->queueTokenAnswer(400, R"({"error":"invalid_grant"})");

    EXPECT_EQ(headers(), MCPHeaderFields{});
    EXPECT_TRUE(inKeychain().isAbsent());
    // Marked after the refusal: with the tokens forgotten, neither a request for headers nor a
    // forced renewal may reach the token endpoint again.
    const qsizetype after = tokenRequests();
    EXPECT_EQ(headers(), MCPHeaderFields{});
    EXPECT_FALSE(renew());
    EXPECT_EQ(tokenRequests(), after);
}

TEST_F(MCPTokenRefresherTest, AFailedRefreshKeepsExpiredTokensButAForcedOneRenewsNothing)
{
    struct Case {
        const char* failure;
        bool unreachable;
    };
    // Neither case is a verdict on the refresh token: one never reaches the endpoint, the other
    // gets a 503 whose body is not a token answer. So the tokens must survive both.
    const Case cases[] = {{"unreachable token endpoint", true}, {"unreadable answer", false}};
    const testsupport::ClosedLoopbackPort closed;
    for (const Case& testCase : cases) {
        // signIn() is used instead of signedIn() because the endpoint has to be changed before the
        // tokens are kept.
        OAuthTokens tokens = signIn();
        if (testCase.unreachable)
            tokens.tokenEndpoint = closed.address(QStringLiteral("https"), QStringLiteral("/token"));
        ASSERT_TRUE(refresher.keep(integrationID, tokens));
        now = *tokens.expiresAt;

        // One queued answer serves one attempt, and the forced renewal below is a second attempt,
        // so the 503 is queued again before it.
        if (!testCase.unreachable)
            server->queueTokenAnswer(503, "busy");
        // The expired token is still sent, while the forced renewal reports false because there is
        // nothing new to try with.
        EXPECT_EQ(headers(), bearerFields(tokens.accessToken)) << testCase.failure;
        if (!testCase.unreachable)
            server->queueTokenAnswer(503, "busy");
        EXPECT_FALSE(renew()) << testCase.failure;
        EXPECT_EQ(inKeychain().record, tokens) << testCase.failure;
    }
}

TEST_F(MCPTokenRefresherTest, RefreshedTokensTheKeychainRefusesAreKeptInMemoryUntilAWriteSucceeds)
{
    testsupport::ScopedCapturingLogger logger;
    const OAuthTokens tokens = signedIn();
    now = *tokens.expiresAt;
    // Queued after the sign-in, so that its write succeeds and the failure meets the write of the
    // refreshed tokens.
    keychain->failNext(InMemoryKeychainBackend::Operation::update, KeychainStatus::failure(-1, "locked"));

    const MCPHeaderFields refreshed = headers();
    ASSERT_NE(refreshed, bearerFields(tokens.accessToken));
    // Memory and keychain now differ: requests use the new tokens while the record still holds the
    // old ones.
    EXPECT_EQ(inKeychain().record, tokens);
    const QList<testsupport::CapturedEvent> unkept = logger->eventsWithAction("refresh_integration_token");
    ASSERT_EQ(unkept.size(), 1);
    EXPECT_EQ(unkept.first().message, "A refreshed sign-in could not be kept in the keychain");
    EXPECT_EQ(unkept.first().field("integration_id"), integrationID);

    // The old refresh token was rotated away: only the one in memory works.
    EXPECT_FALSE(server->liveRefreshTokens().contains(*tokens.refreshToken));
    // The failure applied to one write. This call gives the same token from memory and saves it on
    // the way, as the record shows next.
    EXPECT_EQ(headers(), refreshed);
    ASSERT_TRUE(inKeychain().isFound());
    EXPECT_EQ(bearerFields(inKeychain().record->accessToken), refreshed);
}

// The held tokens say so and wait for an unlock: saved when asked once the
// keychain takes them, with no request, no refresh and no prompt.
TEST_F(MCPTokenRefresherTest, HeldTokensAreToldAndSavedWhenAskedOnceTheKeyringIsUnlocked)
{
    const OAuthTokens tokens = signedIn();
    now = *tokens.expiresAt;
    QSignalSpy told(&refresher, &MCPTokenRefresher::unsavedChanged);
    keychain->failNext(InMemoryKeychainBackend::Operation::update, KeychainStatus::failure(-1, "locked"));
    const MCPHeaderFields refreshed = headers();
    ASSERT_NE(refreshed, bearerFields(tokens.accessToken));
    EXPECT_TRUE(refresher.isUnsaved(integrationID));
    // One signal for the change from saved to unsaved, with the integration's id as its argument.
    ASSERT_EQ(told.count(), 1);
    EXPECT_EQ(told.first().first().toString(), integrationID);

    keychain->lock();
    // The keychain is locked and would also turn down an unlock, so saving has to fail here.
    keychain->setUnlockAccepted(false);
    const qsizetype refreshes = tokenRequests();
    refresher.saveHeldTokens();
    EXPECT_TRUE(refresher.isUnsaved(integrationID));
    // The failed attempt changes nothing about the state, so no second signal is sent.
    EXPECT_EQ(told.count(), 1);
    EXPECT_EQ(keychain->callCount(InMemoryKeychainBackend::Operation::unlockForChange), 0) << "it asked for the unlock";

    keychain->setUnlockAccepted(true);
    // The test performs the unlock itself, since saveHeldTokens() must not ask for one.
    ASSERT_TRUE(KeychainManager::shared().unlockForChange(IntegrationSecretStore::service,
                                                          IntegrationSecretStore::oauthAccount(integrationID)));
    refresher.saveHeldTokens();
    EXPECT_FALSE(refresher.isUnsaved(integrationID));
    EXPECT_EQ(told.count(), 2);
    ASSERT_TRUE(inKeychain().isFound());
    EXPECT_EQ(bearerFields(inKeychain().record->accessToken), refreshed);
    // The saved refresh token must be the one the server still honours, or the next refresh would
    // be refused.
    EXPECT_TRUE(server->liveRefreshTokens().contains(*inKeychain().record->refreshToken));
    EXPECT_EQ(tokenRequests(), refreshes);
}

TEST_F(MCPTokenRefresherTest, KeptTokensAreReadFromTheKeychainOnceAndKeepAndForgetTellTheMemoryCopy)
{
    const OAuthTokens tokens = signIn();
    // Stored past the refresher, which thus has no memory copy yet and must read the keychain on
    // the first request.
    ASSERT_TRUE(MCPOAuth::storeTokens(tokens, IntegrationSecretStore::oauthAccount(integrationID)));
    const int readsBefore = keychain->callCount(InMemoryKeychainBackend::Operation::read);
    EXPECT_EQ(headers(), bearerFields(tokens.accessToken));
    EXPECT_EQ(headers(), bearerFields(tokens.accessToken));
    // Two requests, one read: the second is answered from memory.
    EXPECT_EQ(keychain->callCount(InMemoryKeychainBackend::Operation::read), readsBefore + 1);

    const OAuthTokens again = signIn();
    ASSERT_TRUE(refresher.keep(integrationID, again));
    // If keep() wrote the keychain alone, the cached first token would still come back here.
    EXPECT_EQ(headers(), bearerFields(again.accessToken));

    EXPECT_TRUE(refresher.forget(integrationID));
    EXPECT_TRUE(inKeychain().isAbsent());
    EXPECT_EQ(headers(), MCPHeaderFields{});
}

TEST_F(MCPTokenRefresherTest, TokensTheKeychainRefusesAreNotKeptAndTheOldOnesStay)
{
    const OAuthTokens tokens = signedIn();
    keychain->failNext(InMemoryKeychainBackend::Operation::update, KeychainStatus::failure(-1, "locked"));
    // The write is an update because a record exists already. When it fails, keep() returns false
    // and replaces neither the record nor the memory copy.
    EXPECT_FALSE(refresher.keep(integrationID, signIn()));
    EXPECT_EQ(headers(), bearerFields(tokens.accessToken));
    EXPECT_EQ(inKeychain().record, tokens);
}

TEST_F(MCPTokenRefresherTest, ASignOutDuringARefreshIsNotUndoneByItsOutcome)
{
    const OAuthTokens tokens = signedIn();
    now = *tokens.expiresAt;
    QCoro::Task<MCPHeaderFields> running = credentials.headers();
    ASSERT_TRUE(refresher.isRefreshing(integrationID));
    // Forgets the tokens while the refresh is suspended. Its answer arrives later and must be
    // dropped, or the sign-out would be reversed.
    EXPECT_TRUE(refresher.forget(integrationID));

    EXPECT_EQ(runTask(std::move(running)), MCPHeaderFields{});
    EXPECT_TRUE(inKeychain().isAbsent());
}

TEST_F(MCPTokenRefresherTest, RenewalNeedsKeptTokensWithARefreshTokenAndAsksNothingOtherwise)
{
    EXPECT_FALSE(renew());
    EXPECT_EQ(headers(), MCPHeaderFields{});

    OAuthTokens tokens = signIn();
    tokens.refreshToken.reset();
    // Without a refresh token there is nothing to renew with. The token type is changed as well,
    // and the header below still uses the Bearer scheme.
    tokens.tokenType = QStringLiteral("mac");
    ASSERT_TRUE(refresher.keep(integrationID, tokens));
    const qsizetype before = tokenRequests();
    EXPECT_FALSE(renew());
    EXPECT_EQ(tokenRequests(), before);
    EXPECT_EQ(headers(), bearerFields(tokens.accessToken));
}

TEST_F(MCPTokenRefresherTest, CredentialsSignNothingOnceTheRefresherIsGone)
{
    // Leaves valid tokens in the keychain, so the empty headers below come from the missing
    // refresher and not from missing tokens.
    signedIn();
    auto gone = std::make_unique<MCPTokenRefresher>(clock);
    MCPOAuthCredentials orphan(integrationID, gone.get(), &client);
    // The credentials outlive the refresher they were given and have to notice that instead of
    // using the old pointer.
    gone.reset();
    EXPECT_EQ(runTask(orphan.headers()), MCPHeaderFields{});
    EXPECT_FALSE(runTask(orphan.refresh(std::nullopt)));
}

TEST_F(MCPTokenRefresherTest, TheAppsConnectionsSignInAgainWithARefreshAfterTheServerRejectsTheToken)
{
    std::unique_ptr<testsupport::FakeMcpServer> mcp = testsupport::FakeMcpServer::start();
    const testsupport::ScopedCertificateTrust mcpTrust(mcp->certificate());
    const FakeOAuthServer* issuer = server.get();
    // Answers only requests signed with the fake authorization server's live tokens.
    const auto signedOnly = [issuer](nlohmann::json result) {
        return [issuer, result](const testsupport::FakeMcpServer::Call& call,
                                std::shared_ptr<testsupport::HttpResponder> responder) {
            // The 401 carries the authorization server's challenge, and this rejection is what
            // makes the connection renew its token.
            if (!issuer->acceptsAuthorization(call.http.header("authorization"))) {
                responder->respond(401, {}, {{"WWW-Authenticate", issuer->challenge()}});
                return;
            }
            testsupport::FakeMcpServer::answerJson(*responder, testsupport::FakeMcpServer::result(*call.id, result),
                                                   {{"mcp-session-id", "session-1"}});
        };
    };
    // Discovery is answered with "Method not found" whether or not it is signed, which leaves the
    // connection to go on with initialize.
    mcp->onMethod("server/discover", [](const testsupport::FakeMcpServer::Call& call, auto responder) {
        testsupport::FakeMcpServer::answerJson(*responder,
                                               testsupport::FakeMcpServer::error(*call.id, -32601, "Method not found"));
    });
    mcp->onMethod("initialize", signedOnly({{"protocolVersion", "2025-11-25"}, {"serverInfo", {{"name", "notes"}}}}));
    mcp->onMethod("tools/list",
                  signedOnly({{"tools", {{{"name", "read_note"}, {"inputSchema", {{"type", "object"}}}}}}}));

    signedIn();
    // By the clock the kept token is still good, so the connection sends it and learns of the
    // problem from the 401.
    server->invalidateAccessTokens();
    const qsizetype before = tokenRequests();
    Integration integration;
    integration.id = integrationID;
    integration.slug = QStringLiteral("notes");
    integration.name = QStringLiteral("Notes");
    integration.kind = IntegrationKind::mcp({mcp->url(), MCPAuth::oauth(MCPOAuthConfiguration{})});
    MCPConnections connections(client, std::shared_ptr<IntegrationStateSink>());
    connections.signOAuthWith(&refresher);

    const IntegrationCatalog catalog
        = runTask(MCPConnections::fetchCatalog(connections.connection(integration, std::nullopt)));
    ASSERT_EQ(catalog.tools.size(), 1u);
    EXPECT_EQ(catalog.tools.front().name, "read_note");
    // One refresh covers the whole exchange: initialize and tools/list are both answered with the
    // renewed token.
    EXPECT_EQ(tokenRequests(), before + 1);
    EXPECT_TRUE(server->acceptsAuthorization(mcp->calls("tools/list").last().http.header("authorization")));
}
