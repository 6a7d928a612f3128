/*
 * Checks how tokens are obtained for a code, renewed by a refresh and read from the token
 * endpoint's answer. The fixture signs in at a fake server to get real tokens; the tests then
 * change the server's behaviour or queue an answer, refresh, and compare the result with the old
 * tokens. The last test hands answers straight to readTokenAnswer, without a server. Time comes
 * from the fixture's `now`, which makes expiry dates exact.
 */
#include "MCP/OAuth/MCPOAuthError.h"
#include "MCP/OAuth/MCPOAuthRefresh.h"
#include "MCP/OAuth/MCPOAuthTokenAnswer.h"

#include "SignInAtFakeOAuthServer.h"

#include <nlohmann/json.hpp>

using namespace duzudevi;
using testsupport::FakeOAuthServer;
using testsupport::runTask;

namespace {

class MCPOAuthTokenGrant : public SignInAtFakeOAuthServer {
protected:
    std::optional<OAuthTokens> refresh(const OAuthTokens& tokens)
    {
        // The fixture's clock is passed along so that a new expiry is reckoned from `now`, which a
        // test can move forward.
        return runTask(MCPOAuth::refresh(tokens, &client, clock));
    }

    // Reads the newest token request, so it must be called right after the exchange or refresh of
    // interest. At least one such request has to exist, because last() may not be used on an empty
    // list.
    QHash<QString, QString> lastTokenForm() const { return server->forms(FakeOAuthServer::tokenPath).last(); }
};

// QHash has no dependable order, so the keys are sorted before they are compared. Comparing the
// full list also catches a field that should not have been sent.
QStringList sortedKeys(const QHash<QString, QString>& form)
{
    QStringList keys = form.keys();
    keys.sort();
    return keys;
}

} // namespace

TEST_F(MCPOAuthTokenGrant, ACodeIsExchangedForTokensThatCarryEverythingARefreshNeeds)
{
    const OAuthTokens tokens = signIn({QStringLiteral("read"), QStringLiteral("write")});

    const QHash<QString, QString> form = lastTokenForm();
    // There is no client_secret because this client has none; client_id alone identifies it, which
    // goes with the method "none" below.
    EXPECT_EQ(sortedKeys(form), (QStringList{"client_id", "code", "code_verifier", "grant_type", "redirect_uri",
                                             "resource"}));
    EXPECT_EQ(form.value("grant_type"), "authorization_code");
    EXPECT_EQ(form.value("redirect_uri"), "http://localhost:42813/callback");
    EXPECT_EQ(form.value("resource"), resource);

    EXPECT_TRUE(server->isAccessTokenValid(tokens.accessToken));
    EXPECT_EQ(tokens.tokenType, "Bearer");
    ASSERT_TRUE(tokens.refreshToken);
    EXPECT_TRUE(server->liveRefreshTokens().contains(*tokens.refreshToken));
    // The server answers with a lifetime in seconds, and what is kept is a point in time: `now`
    // plus 3600.
    EXPECT_EQ(tokens.expiresAt, now.addingSeconds(3600));
    EXPECT_EQ(tokens.scopes, (QStringList{"read", "write"}));
    EXPECT_EQ(tokens.issuer, server->issuer());
    EXPECT_EQ(tokens.clientID, clientID);
    EXPECT_EQ(tokens.clientSecret, std::nullopt);
    EXPECT_EQ(tokens.tokenEndpointAuthMethod, "none");
    EXPECT_EQ(tokens.tokenEndpoint, server->url(FakeOAuthServer::tokenPath));
    EXPECT_EQ(tokens.revocationEndpoint, server->url(FakeOAuthServer::revocationPath));
    EXPECT_EQ(tokens.resource, resource);
}

TEST_F(MCPOAuthTokenGrant, ARefusedCodeExchangeIsPassedOnAsTheServersRefusal)
{
    const PendingAuthorization authorization = pending({QStringLiteral("read")});
    const QString code = authorizationCode(authorization);
    // Queued after the code has been obtained and before the exchange, so that this answer meets
    // the exchange itself.
    server->queueTokenAnswer(400, R"({"error":"invalid_grant","error_description":"The code expired."})");
    try {
        runTask(MCPOAuth::exchangeCode(code, authorization, &client, {}, clock));
        FAIL() << "the exchange returned tokens";
    } catch (const MCPOAuthError& error) {
        // The text joins the server's error code and its description with a colon and a space.
        EXPECT_EQ(error, MCPOAuthError::tokenRefused("invalid_grant: The code expired."));
    }
}

TEST_F(MCPOAuthTokenGrant, ARefreshSendsOnlyItsGrantTheResourceAndTheClient)
{
    const OAuthTokens tokens = signIn();
    // Signing in has already sent a token request of its own, so the refresh must succeed before
    // lastTokenForm can be taken as the refresh's form.
    ASSERT_TRUE(refresh(tokens));

    const QHash<QString, QString> form = lastTokenForm();
    EXPECT_EQ(sortedKeys(form), (QStringList{"client_id", "grant_type", "refresh_token", "resource"}));
    EXPECT_EQ(form.value("grant_type"), "refresh_token");
    EXPECT_EQ(form.value("refresh_token"), tokens.refreshToken.value_or(QString()));
    EXPECT_EQ(form.value("resource"), resource);
}

TEST_F(MCPOAuthTokenGrant, WhatARefreshAnswerLeavesOutComesFromTheOldTokensExceptTheExpiry)
{
    struct Case {
        const char* name;
        bool rotates;
        bool answersScope;
        // JSON rather than a number, so that a case can also give null, text or a fraction.
        nlohmann::json expiresIn;
        bool keepsRefreshToken;
        QStringList scopes;
        std::optional<double> lifetime;
    };
    const QStringList granted{"read", "write"};
    // Differs from what the server grants, so that the source of the scopes can be seen: "read"
    // and "write" come from the answer, "kept" can come from the old tokens alone.
    const QStringList old{"kept"};
    const Case cases[] = {
        {"full answer", true, true, 3600, false, granted, 3600.0},
        {"no rotation", false, true, 3600, true, granted, 3600.0},
        {"no scope", true, false, 3600, false, old, 3600.0},
        {"no lifetime", true, true, nullptr, false, granted, std::nullopt},
        {"lifetime as text", true, true, "3600", false, granted, std::nullopt},
        {"fractional lifetime", true, true, 90.5, false, granted, 90.5},
    };
    for (const Case& testCase : cases) {
        // Puts the server back to a full answer before signing in. The settings of the case before
        // would otherwise shape the tokens this case starts from; its own settings follow once
        // those tokens exist.
        server->setRotatesRefreshTokens(true);
        server->setAnswersScope(true);
        server->setExpiresIn(3600);
        OAuthTokens tokens = signIn(granted);
        tokens.scopes = old;
        server->setRotatesRefreshTokens(testCase.rotates);
        server->setAnswersScope(testCase.answersScope);
        server->setExpiresIn(testCase.expiresIn);
        // Moves past the old expiry. With sign-in at T the old tokens end at T+3600 and `now`
        // becomes T+7200, so a full answer gives T+10800 and a lifetime of 90.5 gives T+7290.5. An
        // old expiry carried over by mistake would therefore show.
        now = now.addingSeconds(7200);

        const std::optional<OAuthTokens> refreshed = refresh(tokens);
        ASSERT_TRUE(refreshed) << testCase.name;
        EXPECT_NE(refreshed->accessToken, tokens.accessToken) << testCase.name;
        EXPECT_EQ(refreshed->refreshToken == tokens.refreshToken, testCase.keepsRefreshToken) << testCase.name;
        ASSERT_TRUE(refreshed->refreshToken) << testCase.name;
        EXPECT_TRUE(server->liveRefreshTokens().contains(*refreshed->refreshToken)) << testCase.name;
        EXPECT_EQ(refreshed->scopes, testCase.scopes) << testCase.name;
        // Without a usable lifetime the result has no expiry at all. Text such as "3600" counts as
        // unusable, and the old date is not taken over, unlike the scopes and the refresh token.
        const std::optional<Date> expiry
            = testCase.lifetime ? std::optional(now.addingSeconds(*testCase.lifetime)) : std::nullopt;
        EXPECT_EQ(refreshed->expiresAt, expiry) << testCase.name;
        EXPECT_EQ(refreshed->issuer, tokens.issuer) << testCase.name;
        EXPECT_EQ(refreshed->tokenEndpoint, tokens.tokenEndpoint) << testCase.name;
        EXPECT_EQ(refreshed->revocationEndpoint, tokens.revocationEndpoint) << testCase.name;
        EXPECT_EQ(refreshed->resource, tokens.resource) << testCase.name;
    }
}

TEST_F(MCPOAuthTokenGrant, ARefusalGivesNoTokensAndAnUnreadableAnswerIsThrown)
{
    struct Case {
        int status;
        QByteArray body;
        // A 400 or 401 is a refusal and gives no tokens, even when the body is HTML. A 500, a
        // redirect, or a 200 without an access token says nothing about the grant and is thrown as
        // invalidResponse, so a caller can tell the two apart.
        bool refused;
    };
    const Case cases[] = {
        {400, R"({"error":"invalid_grant"})", true},
        {401, "<html>no</html>", true},
        {500, R"({"error":"server_error"})", false},
        {200, R"({"token_type":"Bearer"})", false},
        {307, "", false},
    };
    // One sign-in serves all cases, since each refresh is met by the answer queued for it.
    const OAuthTokens tokens = signIn();
    for (const Case& testCase : cases) {
        server->queueTokenAnswer(testCase.status, testCase.body);
        if (testCase.refused) {
            EXPECT_EQ(refresh(tokens), std::nullopt) << testCase.status;
            continue;
        }
        try {
            refresh(tokens);
            ADD_FAILURE() << testCase.status << " gave tokens";
        } catch (const MCPOAuthError& error) {
            EXPECT_EQ(error.kind(), MCPOAuthError::Kind::invalidResponse) << testCase.status;
        }
    }
}

TEST_F(MCPOAuthTokenGrant, TokensWithoutARefreshTokenAreNotRefreshedAndNothingIsSent)
{
    OAuthTokens tokens = signIn();
    tokens.refreshToken.reset();
    // Counted after signing in, because the code exchange is a token request too.
    const qsizetype before = tokenRequests();
    EXPECT_EQ(refresh(tokens), std::nullopt);
    EXPECT_EQ(tokenRequests(), before);
}

TEST(MCPOAuthTokenAnswer, ReadsEachMemberByItsRuleAndFallsBackToTheBasis)
{
    OAuthTokens previous;
    previous.refreshToken = QStringLiteral("old-refresh");
    previous.tokenEndpoint = QUrl("https://old.example.com/token");
    previous.revocationEndpoint = QUrl("https://old.example.com/revoke");
    // The two servers differ in the revocation endpoint alone, which shows that each endpoint
    // falls back on its own and not as a pair.
    AuthorizationServerMetadata withoutRevocation;
    withoutRevocation.tokenEndpoint = QUrl("https://as.example.com/token");
    AuthorizationServerMetadata withRevocation = withoutRevocation;
    withRevocation.revocationEndpoint = QUrl("https://as.example.com/revoke");
    const Date now = Date::fromUnixSeconds(1'900'000'000);

    struct Case {
        const char* answer;
        std::optional<OAuthTokens> previous;
        std::optional<AuthorizationServerMetadata> server;
        QString tokenType;
        std::optional<QString> refreshToken;
        QStringList scopes;
        std::optional<Date> expiresAt;
        QUrl tokenEndpoint;
        std::optional<QUrl> revocationEndpoint;
    };
    // A missing token type becomes "Bearer". A missing scope gives the basis's "default", while an
    // empty one gives an empty list, and " one  two " is split without empty parts. Lifetimes of
    // 60 and 0.25 count; "60" and true do not. The server's endpoints come before the old ones: in
    // the fourth case the token endpoint is the server's, but the revocation endpoint is still the
    // old one.
    const Case cases[] = {
        {R"({"access_token":"a"})", previous, std::nullopt, "Bearer", "old-refresh", {"default"}, std::nullopt,
         previous.tokenEndpoint, previous.revocationEndpoint},
        {R"({"access_token":"a","token_type":"DPoP","refresh_token":"new","scope":" one  two ","expires_in":60})",
         previous, std::nullopt, "DPoP", "new", {"one", "two"}, now.addingSeconds(60), previous.tokenEndpoint,
         previous.revocationEndpoint},
        {R"({"access_token":"a","scope":"","expires_in":"60"})", std::nullopt, withRevocation, "Bearer",
         std::nullopt, {}, std::nullopt, withRevocation.tokenEndpoint, withRevocation.revocationEndpoint},
        {R"({"access_token":"a","expires_in":0.25})", previous, withoutRevocation, "Bearer", "old-refresh",
         {"default"}, now.addingSeconds(0.25), withoutRevocation.tokenEndpoint, previous.revocationEndpoint},
        {R"({"access_token":"a","expires_in":true})", std::nullopt, withoutRevocation, "Bearer", std::nullopt,
         {"default"}, std::nullopt, withoutRevocation.tokenEndpoint, std::nullopt},
    };
    for (const Case& testCase : cases) {
        // The members are filled by position, so their order matters here. The final list holds
        // the scopes used when the answer names none.
        const MCPOAuth::TokenAnswerBasis basis{testCase.previous, testCase.server, "issuer", "client", "secret",
                                               "client_secret_post", "resource", {"default"}};
        const JSONValue answer = JSONValue::fromAny(Json::parse(testCase.answer));
        const OAuthTokens tokens = MCPOAuth::readTokenAnswer(answer, basis, now);
        EXPECT_EQ(tokens.accessToken, "a") << testCase.answer;
        EXPECT_EQ(tokens.tokenType, testCase.tokenType) << testCase.answer;
        EXPECT_EQ(tokens.refreshToken, testCase.refreshToken) << testCase.answer;
        EXPECT_EQ(tokens.scopes, testCase.scopes) << testCase.answer;
        EXPECT_EQ(tokens.expiresAt, testCase.expiresAt) << testCase.answer;
        EXPECT_EQ(tokens.tokenEndpoint, testCase.tokenEndpoint) << testCase.answer;
        EXPECT_EQ(tokens.revocationEndpoint, testCase.revocationEndpoint) << testCase.answer;
        // From here on the values can come from the basis alone: the answers do not contain them,
        // and `previous` leaves them unset.
        EXPECT_EQ(tokens.issuer, "issuer") << testCase.answer;
        EXPECT_EQ(tokens.clientID, "client") << testCase.answer;
        EXPECT_EQ(tokens.clientSecret, "secret") << testCase.answer;
        EXPECT_EQ(tokens.tokenEndpointAuthMethod, "client_secret_post") << testCase.answer;
        EXPECT_EQ(tokens.resource, "resource") << testCase.answer;
    }
}
