/*
 * Tests how stored ChatGPT tokens are read, refreshed, replaced and removed, with a keychain in
 * memory and a fake auth server. signIn() puts tokens in the store; expireStoredTokens() makes
 * them stale, so the next currentCredentials() call sends a refresh to the token endpoint. The
 * tests then compare what the caller gets with what the store and the keychain hold, and count
 * requests and notifications. resetTokenStoreForTesting() drops the copy in memory, so a read
 * after it shows what was really saved. Sign-outs and account changes during a running refresh
 * have tests of their own.
 */
#include "ChatGPTAuth/ChatGPTAuthTesting.h"

#include "ChatGPTAuth/ChatGPTAuth.h"
#include "ChatGPTAuth/ChatGPTClaims.h"

using namespace chatgptauthtesting;
using ChatGPTAuth::AuthError;
using ChatGPTAuth::StoredTokens;
using ChatGPTAuth::TokenResponse;
using Operation = testsupport::InMemoryKeychainBackend::Operation;

namespace {

const char* const authClaim = "https://api.openai.com/auth";

QString jwt(const Json& claims)
{
    return FakeOpenAIAuthServer::makeJwt(claims);
}

// Fills the optional fields too, so that a test can tell which values were carried over and which
// were dropped.
StoredTokens previousTokens()
{
    StoredTokens tokens;
    tokens.idToken = jwt({{"email", "old@example.com"}});
    tokens.accessToken = "old-access";
    tokens.refreshToken = "old-refresh";
    tokens.account = {"account-old", QString("old@example.com"), QString("plus")};
    tokens.expiresAt = Date::fromSecondsSinceReference(100);
    tokens.residency = QString("eu");
    tokens.isFedRAMP = true;
    tokens.lastRefresh = Date::fromSecondsSinceReference(50);
    return tokens;
}

// What one caller got. finished is kept apart from the result, so that a wait can end on success
// and on error alike.
struct CredentialsOutcome {
    bool finished = false;
    std::optional<ChatGPTCredentials> credentials;
    std::optional<AuthError> error;
};

// The shared pointer is passed by value, so the outcome lives as long as the coroutine even if the
// test lets go of it first. Only an AuthError is recorded; with another exception finished stays
// false and the waiting test fails.
QCoro::Task<> recordCredentials(std::shared_ptr<CredentialsOutcome> outcome)
{
    try {
        outcome->credentials = co_await ChatGPTAuth::currentCredentials();
    } catch (const AuthError& error) {
        outcome->error = error;
    }
    outcome->finished = true;
}

// Starts callers that all ask for credentials at once.
std::vector<std::shared_ptr<CredentialsOutcome>> askConcurrently(int callers)
{
    std::vector<std::shared_ptr<CredentialsOutcome>> outcomes;
    for (int caller = 0; caller < callers; ++caller) {
        outcomes.push_back(std::make_shared<CredentialsOutcome>());
        // The returned task can be dropped: a QCoro task starts at once and goes on after its
        // handle is gone. The loop does not wait for one caller before starting the next, so they
        // are pending together.
        recordCredentials(outcomes.back());
    }
    return outcomes;
}

bool allFinished(const std::vector<std::shared_ptr<CredentialsOutcome>>& outcomes)
{
    return std::all_of(outcomes.begin(), outcomes.end(), [](const auto& outcome) { return outcome->finished; });
}

class ChatGPTTokenStoreTest : public ChatGPTAuthTest {
protected:
    // Signs in with stale tokens and starts one caller whose refresh the
    // server holds back for a while, so that the test can act meanwhile.
    std::shared_ptr<CredentialsOutcome> startHeldRefresh()
    {
        signIn();
        expireStoredTokens();
        // The delay must be in place before the caller asks. The method then returns when the
        // request has reached the server but is still being held, which leaves up to 150 ms for a
        // sign-out or another sign-in.
        server.setTokenDelay(150ms);
        const auto outcome = askConcurrently(1).front();
        EXPECT_TRUE(
            testsupport::waitUntil([&] { return !server.requests(FakeOpenAIAuthServer::tokenPath).isEmpty(); }));
        return outcome;
    }

    // Finds the log entries by their exact text, so it has to change together with the message.
    // Otherwise the tests that expect no rejection would pass without checking anything.
    QList<testsupport::CapturedEvent> refreshRejections() const
    {
        QList<testsupport::CapturedEvent> matching;
        for (const auto& event : logger->events()) {
            if (event.message == "ChatGPT refresh token rejected; signing out")
                matching.append(event);
        }
        return matching;
    }
};

} // namespace

TEST_F(ChatGPTTokenStoreTest, TheKeychainItemHoldsTheTokensAsJsonAndReadsBack)
{
    const StoredTokens saved = signIn();

    const auto item = keychain->item(ChatGPTAuth::tokensKeychainService, ChatGPTAuth::tokensKeychainAccount);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->protection, KeychainProtection::afterFirstUnlockThisDeviceOnly);
    const Json stored = JsonText::parse(item->data);
    EXPECT_EQ(stored["account"], Json({{"accountID", "account-1"}, {"email", "person@example.com"}, {"planType", "plus"}}));
    EXPECT_FALSE(stored.contains("residency")) << "an absent value is left out";
    EXPECT_TRUE(stored["lastRefresh"].is_number());

    ChatGPTAuth::resetTokenStoreForTesting();
    EXPECT_EQ(ChatGPTAuth::storedTokens(), saved);
    EXPECT_EQ(ChatGPTAuth::currentAccount(), saved.account);
    EXPECT_TRUE(ChatGPTAuth::isSignedIn());
}

TEST_F(ChatGPTTokenStoreTest, AnUnreadableItemMeansSignedOutAndStaysInTheKeychain)
{
    Json withoutLastRefresh = previousTokens().toJson();
    withoutLastRefresh.erase("lastRefresh");
    Json withoutFedRAMP = previousTokens().toJson();
    withoutFedRAMP.erase("isFedRAMP");
    // Four ways to be unreadable: no JSON at all, a number too large for a double, and two records
    // that each lack a required field. None of them may lead to a deletion of the item.
    for (const QByteArray& content : {QByteArray("not json"), QByteArray(R"({"expiresAt":1e400})"),
                                      JsonText::compact(withoutLastRefresh), JsonText::compact(withoutFedRAMP)}) {
        keychain->putItem(ChatGPTAuth::tokensKeychainService, ChatGPTAuth::tokensKeychainAccount, content);
        ChatGPTAuth::resetTokenStoreForTesting();
        EXPECT_FALSE(ChatGPTAuth::isSignedIn()) << content.toStdString();
        EXPECT_TRUE(hasKeychainItem());
        EXPECT_EQ(authErrorOf(ChatGPTAuth::currentCredentials()), AuthError::notSignedIn());
    }
}

TEST_F(ChatGPTTokenStoreTest, TokensTheKeyringKeepsLockedAreNoSignOutAndReadOnceUnlocked)
{
    const StoredTokens saved = signIn();
    // The next start, with a keyring that starts locked.
    ChatGPTAuth::resetTokenStoreForTesting();
    keychain->lock();
    keychain->setUnlockAccepted(false);
    // signIn() has already written to the keychain, so the later check compares with this count
    // instead of with zero.
    const int writesBefore = keychain->callCount(Operation::update) + keychain->callCount(Operation::add);

    // Asked twice, because a locked read must not be remembered as signed out: the second round
    // has to give the same answers as the first.
    for (int read = 0; read < 2; ++read) {
        SCOPED_TRACE(read);
        EXPECT_EQ(ChatGPTAuth::storedTokens(), std::nullopt);
        EXPECT_TRUE(ChatGPTAuth::isSignInLocked());
        EXPECT_EQ(authErrorOf(ChatGPTAuth::currentCredentials()),
                  AuthError::failed("The keyring is locked, so the ChatGPT sign-in can't be read. Unlock it in Accounts."))
            << "a locked sign-in is no sign-out";
    }
    EXPECT_EQ(keychain->callCount(Operation::unlock), 0) << "a read prompted";
    EXPECT_TRUE(server.requests(FakeOpenAIAuthServer::tokenPath).isEmpty()) << "a refresh ran without tokens";

    // The plain reads above did not prompt; this call does. A declined prompt changes nothing, and
    // the next one, once accepted, returns the same tokens that were saved before the lock.
    EXPECT_EQ(ChatGPTAuth::unlockStoredTokens(), std::nullopt) << "the person declined";
    EXPECT_TRUE(ChatGPTAuth::isSignInLocked());
    keychain->setUnlockAccepted(true);
    EXPECT_EQ(ChatGPTAuth::unlockStoredTokens(), saved);
    EXPECT_EQ(keychain->callCount(Operation::unlock), 2) << "one prompt for each unlock";
    EXPECT_FALSE(ChatGPTAuth::isSignInLocked());
    EXPECT_EQ(ChatGPTAuth::currentAccount(), saved.account);
    EXPECT_EQ(testsupport::runTask(ChatGPTAuth::currentCredentials()).accessToken, saved.accessToken);

    EXPECT_EQ(keychain->callCount(Operation::remove), 0);
    EXPECT_EQ(keychain->callCount(Operation::update) + keychain->callCount(Operation::add), writesBefore);
    EXPECT_TRUE(hasKeychainItem());
    EXPECT_EQ(changeNotifications(), 0) << "nobody signed in or out";
}

TEST_F(ChatGPTTokenStoreTest, FreshnessLimits)
{
    const Date now = Date::fromSecondsSinceReference(1'000'000);
    StoredTokens tokens = previousTokens();
    // An access token needs at least 300 s left to count as fresh: 300 passes and 299 does not.
    tokens.expiresAt = now.addingSeconds(300);
    EXPECT_TRUE(tokens.isFresh(now));
    tokens.expiresAt = now.addingSeconds(299);
    EXPECT_FALSE(tokens.isFresh(now));

    // Without an expiry the age since the last refresh decides. The limit is 691,200 s, which is 8
    // x 86,400 or eight days, and the limit itself still counts as fresh.
    tokens.expiresAt.reset();
    tokens.lastRefresh = now.addingSeconds(-691'200);
    EXPECT_TRUE(tokens.isFresh(now));
    tokens.lastRefresh = now.addingSeconds(-691'201);
    EXPECT_FALSE(tokens.isFresh(now));
}

TEST_F(ChatGPTTokenStoreTest, CredentialsComeFromFreshTokensWithoutARequest)
{
    EXPECT_EQ(authErrorOf(ChatGPTAuth::currentCredentials()), AuthError::notSignedIn());

    const StoredTokens tokens = signIn();
    const ChatGPTCredentials credentials = testsupport::runTask(ChatGPTAuth::currentCredentials());
    EXPECT_EQ(credentials, (ChatGPTCredentials{tokens.accessToken, "account-1", std::nullopt, false}));
    // A token the backend refused that is not the stored one: the stored one is still good.
    EXPECT_EQ(testsupport::runTask(ChatGPTAuth::currentCredentials(QString("older-token"))), credentials);
    EXPECT_TRUE(server.requests(FakeOpenAIAuthServer::tokenPath).isEmpty());
}

TEST_F(ChatGPTTokenStoreTest, ARefusedAccessTokenIsRefreshedEvenWhileFresh)
{
    const StoredTokens tokens = signIn();

    // Naming the stored token as the refused one forces a refresh although it still counts as
    // fresh. A token that differs from the stored one, as in the test above, does not.
    const ChatGPTCredentials credentials = testsupport::runTask(ChatGPTAuth::currentCredentials(tokens.accessToken));

    EXPECT_NE(credentials.accessToken, tokens.accessToken);
    const auto requests = server.requests(FakeOpenAIAuthServer::tokenPath);
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].header("content-type"), "application/json");
    EXPECT_EQ(requests[0].header("user-agent"), ChatGPTAuth::userAgent().toUtf8());
    EXPECT_EQ(JsonText::parse(requests[0].body), Json({{"client_id", FakeOpenAIAuthServer::clientID.toStdString()},
                                                       {"grant_type", "refresh_token"},
                                                       {"refresh_token", tokens.refreshToken.toStdString()}}));
    EXPECT_EQ(ChatGPTAuth::storedTokens()->accessToken, credentials.accessToken);
    EXPECT_EQ(ChatGPTAuth::storedTokens()->refreshToken, server.currentRefreshToken());
    EXPECT_EQ(changeNotifications(), 0) << "a refresh is not announced";
}

TEST_F(ChatGPTTokenStoreTest, TenConcurrentCallersShareOneRefresh)
{
    signIn();
    expireStoredTokens();
    // The delay keeps the first refresh open while the other nine callers arrive, so they join it.
    // Ten separate refreshes would each send the same refresh token, and a service that replaces
    // it on use would refuse the later ones.
    server.setTokenDelay(100ms);

    const auto outcomes = askConcurrently(10);
    ASSERT_TRUE(testsupport::waitUntil([&] { return allFinished(outcomes); }));

    EXPECT_EQ(server.requests(FakeOpenAIAuthServer::tokenPath).size(), 1);
    const QString refreshed = ChatGPTAuth::storedTokens()->accessToken;
    for (const auto& outcome : outcomes) {
        ASSERT_TRUE(outcome->credentials) << outcome->error->message().toStdString();
        EXPECT_EQ(outcome->credentials->accessToken, refreshed);
    }

    // Once it is over, the next stale caller starts a refresh of its own.
    expireStoredTokens();
    testsupport::runTask(ChatGPTAuth::currentCredentials());
    EXPECT_EQ(server.requests(FakeOpenAIAuthServer::tokenPath).size(), 2);
}

TEST_F(ChatGPTTokenStoreTest, ARejectedRefreshSignsOutOnceAndEveryCallerLearnsIt)
{
    signIn();
    expireStoredTokens();
    server.setTokenDelay(50ms);
    // Just one request is set to fail. All five callers still get sessionExpired, which shows that
    // they share the single refusal and that nobody tries again with the refused token.
    server.failNextTokenRequest(400, R"({"error":"invalid_grant"})");

    const auto outcomes = askConcurrently(5);
    ASSERT_TRUE(testsupport::waitUntil([&] { return allFinished(outcomes); }));

    for (const auto& outcome : outcomes)
        EXPECT_EQ(outcome->error, AuthError::sessionExpired());
    EXPECT_EQ(server.requests(FakeOpenAIAuthServer::tokenPath).size(), 1);
    const auto rejections = refreshRejections();
    ASSERT_EQ(rejections.size(), 1);
    EXPECT_EQ(rejections[0].level, VidivLogLevel::warning);
    EXPECT_EQ(rejections[0].field("action"), "chatgpt_refresh");
    EXPECT_EQ(rejections[0].fields.value("status_code"), QVariant(400));
    EXPECT_FALSE(hasKeychainItem());
    EXPECT_FALSE(ChatGPTAuth::isSignedIn());
    EXPECT_EQ(changeNotifications(), 1);
}

TEST_F(ChatGPTTokenStoreTest, OtherRefreshFailuresKeepTheTokensForTheNextTry)
{
    const StoredTokens tokens = signIn();
    expireStoredTokens();

    // A server error says nothing about the refresh token, so the tokens stay. Each call below
    // starts its own refresh, because the failed one stored nothing and the tokens are still
    // stale.
    server.failNextTokenRequest(500, R"({"error":{"message":"Upstream is down"}})");
    EXPECT_EQ(authErrorOf(ChatGPTAuth::currentCredentials()),
              AuthError::failed("Could not refresh the ChatGPT sign-in: Upstream is down"));
    server.failNextTokenRequest(502, "<html>Bad gateway</html>");
    EXPECT_EQ(authErrorOf(ChatGPTAuth::currentCredentials()),
              AuthError::failed("Could not refresh the ChatGPT sign-in: HTTP 502"));
    // A success status without an access token is a failure too, and the incomplete answer must
    // not overwrite what is stored.
    server.failNextTokenRequest(200, R"({"id_token":"x"})");
    EXPECT_EQ(authErrorOf(ChatGPTAuth::currentCredentials()), AuthError::failed("ChatGPT sign-in returned no access token."));

    EXPECT_EQ(ChatGPTAuth::storedTokens()->refreshToken, tokens.refreshToken);
    EXPECT_TRUE(refreshRejections().isEmpty());
    // The service is back: the same refresh token still works.
    EXPECT_NO_THROW(testsupport::runTask(ChatGPTAuth::currentCredentials()));
}

TEST_F(ChatGPTTokenStoreTest, AnUnreachableTokenEndpointFailsWithTheNetworkError)
{
    signIn();
    expireStoredTokens();
    pointIssuerAtClosedPort();

    const AuthError error = authErrorOf(ChatGPTAuth::currentCredentials());
    EXPECT_TRUE(error.message().startsWith("Could not refresh the ChatGPT sign-in: ")) << error.message().toStdString();
    EXPECT_TRUE(ChatGPTAuth::isSignedIn());
}

TEST_F(ChatGPTTokenStoreTest, RefusalRule)
{
    // Status, body and whether the person is signed out. A 401 does so whatever the body says. A
    // 400 needs one of the known codes, which may stand in error itself, in error.code or in a
    // top-level code. With 403 and 500 even invalid_grant leaves the sign-in alone.
    const std::vector<std::tuple<int, QByteArray, bool>> cases{
        {400, R"({"error":"invalid_grant"})", true},
        {400, R"({"error":{"code":"refresh_token_reused"}})", true},
        {400, R"({"code":"refresh_token_expired"})", true},
        {400, R"({"error":"refresh_token_invalidated"})", true},
        {400, R"({"error":"invalid_request"})", false},
        {400, "<html></html>", false},
        {401, R"({"error":"anything"})", true},
        {401, "<html></html>", true},
        {403, R"({"error":"invalid_grant"})", false},
        {500, R"({"error":"invalid_grant"})", false},
    };
    for (const auto& [status, body, signsOut] : cases)
        EXPECT_EQ(ChatGPTAuth::handleRefreshFailure(status, body), signsOut) << status << " " << body.toStdString();
}

TEST_F(ChatGPTTokenStoreTest, ErrorMessagesPreferTheServersOwnWords)
{
    // The first usable text wins, in this order: error.message, error_description, error as a
    // string, detail, and at last the HTTP status.
    EXPECT_EQ(ChatGPTAuth::errorMessage(R"({"error":{"message":"m"},"error_description":"d"})", 400), "m");
    EXPECT_EQ(ChatGPTAuth::errorMessage(R"({"error":{"message":""},"error_description":"d","error":"e"})", 400), "d");
    EXPECT_EQ(ChatGPTAuth::errorMessage(R"({"error":"e","detail":"t"})", 400), "e");
    EXPECT_EQ(ChatGPTAuth::errorMessage(R"({"detail":"t"})", 400), "t");
    EXPECT_EQ(ChatGPTAuth::errorMessage(R"({"other":"x"})", 418), "HTTP 418");
    EXPECT_EQ(ChatGPTAuth::errorMessage("<html>oops</html>", 503), "HTTP 503");
    EXPECT_EQ(ChatGPTAuth::errorMessage("1e400", 500), "HTTP 500");
}

TEST_F(ChatGPTTokenStoreTest, ARefreshAnswerKeepsWhatItLacksFromThePreviousTokens)
{
    const Date now = Date::fromSecondsSinceReference(2'000'000);
    const StoredTokens previous = previousTokens();

    // Stands for an answer with nothing but an access token. Refresh token, id token and account
    // come from the previous tokens, whereas expiry and residency belong to the old access token
    // and go with it: the previous eu is gone.
    TokenResponse bare;
    bare.accessToken = jwt({{"sub", "x"}});
    const StoredTokens kept = ChatGPTAuth::makeStoredTokens(bare, previous, now);
    EXPECT_EQ(kept.refreshToken, previous.refreshToken);
    EXPECT_EQ(kept.idToken, previous.idToken);
    EXPECT_EQ(kept.account, previous.account);
    EXPECT_EQ(kept.expiresAt, std::nullopt) << "the previous expiry is never carried over";
    EXPECT_EQ(kept.residency, std::nullopt);
    EXPECT_EQ(kept.lastRefresh, now);

    TokenResponse full;
    // The claims are spread over both tokens: expiry and residency in the access token, account
    // and FedRAMP in the id token.
    full.accessToken = jwt({{"exp", 1'800'000'000}, {authClaim, {{"chatgpt_compute_residency", "us"}}}});
    full.idToken = jwt({{"email", "new@example.com"},
                        {authClaim, {{"chatgpt_account_id", "account-new"}, {"chatgpt_account_is_fedramp", true}}}});
    full.refreshToken = "new-refresh";
    full.expiresIn = 60;
    const StoredTokens replaced = ChatGPTAuth::makeStoredTokens(full, previous, now);
    // Account fields are merged one by one: id and email are new, and plus is kept from the
    // previous account because neither token names a plan.
    EXPECT_EQ(replaced.account, (ChatGPTAccount{"account-new", QString("new@example.com"), QString("plus")}));
    EXPECT_EQ(replaced.expiresAt, Date::fromUnixSeconds(1'800'000'000)) << "the claim wins over expires_in";
    EXPECT_EQ(replaced.residency, QString("us"));
    EXPECT_TRUE(replaced.isFedRAMP);

    full.accessToken = jwt({{"sub", "x"}});
    EXPECT_EQ(ChatGPTAuth::makeStoredTokens(full, previous, now).expiresAt, now.addingSeconds(60));
}

TEST_F(ChatGPTTokenStoreTest, TokensWithoutRefreshTokenOrWorkspaceAreRefused)
{
    const Date now = Date::now();
    TokenResponse emptyRefresh;
    emptyRefresh.accessToken = jwt({{authClaim, {{"chatgpt_account_id", "a"}}}});
    emptyRefresh.refreshToken = "";
    EXPECT_EQ(authErrorOfCall([&] { ChatGPTAuth::makeStoredTokens(emptyRefresh, previousTokens(), now); }),
              AuthError::failed("ChatGPT sign-in returned no refresh token."))
        << "an empty refresh token does not fall back to the previous one";

    TokenResponse noRefresh;
    noRefresh.accessToken = emptyRefresh.accessToken;
    EXPECT_EQ(authErrorOfCall([&] { ChatGPTAuth::makeStoredTokens(noRefresh, std::nullopt, now); }),
              AuthError::failed("ChatGPT sign-in returned no refresh token."));

    TokenResponse noWorkspace;
    // Here a refresh token is set, but neither the access token nor a previous account supplies an
    // account id, so the missing workspace is what gets refused.
    noWorkspace.accessToken = jwt({{"sub", "x"}});
    noWorkspace.refreshToken = "r";
    EXPECT_EQ(authErrorOfCall([&] { ChatGPTAuth::makeStoredTokens(noWorkspace, std::nullopt, now); }),
              AuthError::failed("This account has no ChatGPT workspace to use with Tarnwick."));
}

TEST_F(ChatGPTTokenStoreTest, AFailedKeychainWriteKeepsTheOldTokens)
{
    const StoredTokens before = signIn();
    // An item already exists after the first sign-in, so the second one changes it by update and
    // not by add; a failure set for add would not be met.
    keychain->failNext(Operation::update, KeychainStatus::failure(-1, "locked"));

    EXPECT_EQ(authErrorOfCall([&] { signIn(); }),
              AuthError::failed("Signed in, but the ChatGPT tokens could not be saved to the keychain."));
    // The store must not switch to tokens that were not saved, or they would be lost at the next
    // start.
    EXPECT_EQ(ChatGPTAuth::storedTokens(), before);
}

TEST_F(ChatGPTTokenStoreTest, SignOutRemovesTheTokensAndAnnouncesIt)
{
    signIn();
    ChatGPTAuth::signOut();
    EXPECT_FALSE(hasKeychainItem());
    EXPECT_FALSE(ChatGPTAuth::isSignedIn());
    EXPECT_EQ(ChatGPTAuth::currentAccount(), std::nullopt);
    EXPECT_EQ(changeNotifications(), 1);
}

TEST_F(ChatGPTTokenStoreTest, ARefreshThatEndsAfterSignOutWritesNothingBack)
{
    const auto outcome = startHeldRefresh();

    // Signs out while the request is open. The answer that arrives later is a success, and storing
    // it would quietly sign the person in again.
    ChatGPTAuth::signOut();
    ASSERT_TRUE(testsupport::waitUntil([&] { return outcome->finished; }));

    // notSignedIn and not sessionExpired: the refresh was not refused, the sign-in ended in the
    // meantime.
    EXPECT_EQ(outcome->error, AuthError::notSignedIn());
    EXPECT_FALSE(hasKeychainItem());
    EXPECT_FALSE(ChatGPTAuth::isSignedIn());
}

TEST_F(ChatGPTTokenStoreTest, ARefreshThatEndsAfterSigningInToAnotherAccountKeepsTheNewAccount)
{
    const auto outcome = startHeldRefresh();

    server.setAccount({"account-2", "second@example.com", "pro"});
    const StoredTokens second = signIn();
    ASSERT_TRUE(testsupport::waitUntil([&] { return outcome->finished; }));

    ASSERT_TRUE(outcome->credentials);
    EXPECT_EQ(outcome->credentials->accountID, "account-2");
    EXPECT_EQ(ChatGPTAuth::storedTokens(), second);
    ChatGPTAuth::resetTokenStoreForTesting();
    EXPECT_EQ(ChatGPTAuth::storedTokens(), second) << "the keychain holds the new account's tokens";
}

TEST_F(ChatGPTTokenStoreTest, ARejectionAfterSigningInToAnotherAccountDoesNotSignItOut)
{
    // Set before the held refresh, which is the request that uses it up; signIn() itself sends
    // nothing to the token endpoint. The 401 therefore concerns the first account's tokens and
    // must not remove those of account-2.
    server.failNextTokenRequest(401, R"({"error":"invalid_grant"})");
    const auto outcome = startHeldRefresh();

    server.setAccount({"account-2", "second@example.com", "pro"});
    signIn();
    ASSERT_TRUE(testsupport::waitUntil([&] { return outcome->finished; }));

    ASSERT_TRUE(outcome->credentials);
    EXPECT_EQ(outcome->credentials->accountID, "account-2");
    EXPECT_TRUE(ChatGPTAuth::isSignedIn());
    EXPECT_TRUE(refreshRejections().isEmpty());
}

TEST_F(ChatGPTTokenStoreTest, ARefreshIsNeverSentToAnInsecureIssuer)
{
    signIn();
    expireStoredTokens();
    changeConfiguration([](ChatGPTAuthConfiguration& configuration) {
        // The host is not a loopback address, so plain http would carry the refresh token over the
        // network unencrypted. The refusal is an ordinary error, and the tokens stay.
        configuration.issuer = QUrl("http://auth.example.test");
    });
    const AuthError error = authErrorOf(ChatGPTAuth::currentCredentials());
    EXPECT_TRUE(error.message().contains("not a secure (https) address")) << error.message().toStdString();
    EXPECT_TRUE(ChatGPTAuth::isSignedIn());
}

TEST_F(ChatGPTTokenStoreTest, ARedirectToAnotherOriginIsNotFollowedWithTheRefreshToken)
{
    testsupport::LoopbackHttpServer elsewhere;
    server.route("POST", "/moved/oauth/token", [&](const testsupport::HttpRequest&, auto responder) {
        // A 307 repeats the method and the body, so following it would hand the refresh token to
        // the other server, whose different port makes it another origin.
        responder->respond(307, {}, {{"Location", elsewhere.url("/oauth/token").toEncoded()}});
    });
    signIn();
    expireStoredTokens();
    changeConfiguration([&](ChatGPTAuthConfiguration& configuration) {
        configuration.issuer = server.url("/moved");
    });

    const AuthError error = authErrorOf(ChatGPTAuth::currentCredentials());

    EXPECT_TRUE(error.message().startsWith("Could not refresh the ChatGPT sign-in: ")) << error.message().toStdString();
    EXPECT_TRUE(elsewhere.requests().isEmpty());
    EXPECT_TRUE(ChatGPTAuth::isSignedIn());
}
