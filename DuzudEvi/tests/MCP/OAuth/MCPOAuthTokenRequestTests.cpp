/*
 * Checks the single request to the token endpoint that lies beneath code exchange and refresh: how
 * the client authenticates, which answers are returned, and which errors are thrown. The first
 * test goes through a whole authorization with a registered client; the others queue a fixed
 * answer, or silence or remove the server. The helpers run the task to its end and either return
 * the JSON answer or catch the MCPOAuthError.
 */
#include "Foundation/HttpError.h"
#include "Foundation/Pkce.h"
#include "MCP/OAuth/MCPOAuthError.h"
#include "MCP/OAuth/MCPOAuthTokenRequest.h"

#include "FormFields.h"
#include "OAuthServerTest.h"

using namespace duzudevi;
using testsupport::FakeOAuthServer;

namespace {

class MCPOAuthTokenRequestTest : public OAuthServerTest {
protected:
    static inline const QString resource = QStringLiteral("https://mcp.example.com/mcp");

    QUrl tokenEndpoint() const { return server->url(FakeOAuthServer::tokenPath); }

    JSONValue request(MCPOAuth::Form form, OAuthClientCredentials credentials)
    {
        return testsupport::runTask(MCPOAuth::tokenRequest(tokenEndpoint(), std::move(form), credentials, &client));
    }

    // The error the request threw, or none when it returned.
    std::optional<MCPOAuthError> failure(MCPOAuth::Form form, OAuthClientCredentials credentials)
    {
        // Other exceptions are let through on purpose of the tables: an HttpError or a
        // cancellation ends the test as a failure and is not mistaken for a judged answer.
        try {
            request(std::move(form), credentials);
        } catch (const MCPOAuthError& error) {
            return error;
        }
        return std::nullopt;
    }

    // A missing member and one that is not text both come back as an empty string, so this helper
    // cannot tell them apart.
    static QString member(const JSONValue& answer, const char* name)
    {
        return answer[QString::fromLatin1(name)].value_or(JSONValue()).stringValue().value_or(QString());
    }
};

} // namespace

TEST_F(MCPOAuthTokenRequestTest, ExchangesACodeThenRotatesTheRefreshTokenWithBasicAuthentication)
{
    // In Basic authentication a colon separates the ID from the secret. The colon, slash and plus
    // in the secret and the space in the ID therefore show that both parts are encoded before they
    // are joined.
    const OAuthClientCredentials credentials{"entered client", QStringLiteral("s:cret/+"), "client_secret_basic"};
    server->addClient({credentials.clientID, credentials.clientSecret, credentials.tokenEndpointAuthMethod,
                       {QStringLiteral("tarnwick://mcp-oauth")}});
    // The challenge made from this verifier goes with the authorization request, and the verifier
    // itself with the exchange. Both must come from the same string, or the server cannot match
    // them.
    const QString verifier = Pkce::randomURLSafeString(32);
    const QUrlQuery redirect = authorize(QUrlQuery{{"response_type", "code"},
                                                   {"client_id", "entered client"},
                                                   {"redirect_uri", "tarnwick://mcp-oauth"},
                                                   {"state", "st"},
                                                   {"code_challenge", Pkce::codeChallenge(verifier)},
                                                   {"code_challenge_method", "S256"},
                                                   {"resource", resource},
                                                   {"scope", "read write"}});

    const JSONValue first = request({{"grant_type", "authorization_code"},
                                     {"code", redirect.queryItemValue("code")},
                                     {"redirect_uri", "tarnwick://mcp-oauth"},
                                     {"code_verifier", verifier},
                                     {"resource", resource}},
                                    credentials);

    EXPECT_TRUE(server->isAccessTokenValid(member(first, "access_token")));
    EXPECT_EQ(member(first, "scope"), "read write");
    EXPECT_EQ(first["expires_in"], JSONValue(3600));
    const QHash<QString, QString> sent = server->forms(FakeOAuthServer::tokenPath).front();
    // With client_secret_basic the client is named in the Authorization header, so its ID does not
    // appear in the form.
    EXPECT_FALSE(sent.contains("client_id"));
    EXPECT_EQ(server->requests(FakeOAuthServer::tokenPath).front().header("accept"), "application/json");

    // Kept as a constant because the same form is sent twice: once as a valid refresh and once as
    // a replay.
    const MCPOAuth::Form refresh{{"grant_type", "refresh_token"},
                                 {"refresh_token", member(first, "refresh_token")},
                                 {"resource", resource}};
    const JSONValue second = request(refresh, credentials);

    EXPECT_NE(member(second, "refresh_token"), member(first, "refresh_token"));
    // The refresh has used up the first token and left the new one as the sole live token, which
    // is why sending the same form again is refused.
    EXPECT_EQ(server->liveRefreshTokens(), QSet<QString>{member(second, "refresh_token")});
    const std::optional<MCPOAuthError> replayed = failure(refresh, credentials);
    ASSERT_TRUE(replayed);
    EXPECT_EQ(replayed->kind(), MCPOAuthError::Kind::tokenRefused);
    EXPECT_EQ(replayed->text(), "invalid_grant: The refresh token is invalid.");
}

TEST_F(MCPOAuthTokenRequestTest, JudgesEachAnswerByStatusAndBody)
{
    struct Case {
        int status;
        QByteArray body;
        testsupport::HttpResponder::Headers headers;
        // No value means that the answer is accepted.
        std::optional<MCPOAuthError> expected;
    };
    const QByteArray elsewhere = server->url("/elsewhere").toEncoded();
    // A 2xx needs a JSON object whose access_token is text; otherwise it is an invalid response.
    // Any 4xx here is a refusal, named by its error code or, if that is missing or not text, by
    // the status: {"error_description":"No."} with 400 becomes "HTTP 400: No.", and {"error":3}
    // becomes "HTTP 400". Redirects and a 500 are invalid responses, even when the 500 carries an
    // access token.
    const std::vector<Case> cases = {
        {200, R"({"access_token":"a","token_type":"Bearer"})", {}, std::nullopt},
        {200, R"({"token_type":"Bearer"})", {}, MCPOAuthError::invalidResponse("The token endpoint answered 200.")},
        {200, R"({"access_token":7})", {}, MCPOAuthError::invalidResponse("The token endpoint answered 200.")},
        {200, R"(["access_token"])", {}, MCPOAuthError::invalidResponse("The token endpoint answered 200.")},
        {201, "access_token=a", {}, MCPOAuthError::invalidResponse("The token endpoint answered 201.")},
        {400, R"({"error":"invalid_grant","error_description":"The code expired."})", {},
         MCPOAuthError::tokenRefused("invalid_grant: The code expired.")},
        {400, R"({"error_description":"No."})", {}, MCPOAuthError::tokenRefused("HTTP 400: No.")},
        {400, R"({"error":3})", {}, MCPOAuthError::tokenRefused("HTTP 400")},
        {401, "<html>Unauthorized</html>", {}, MCPOAuthError::tokenRefused("HTTP 401")},
        {499, "", {}, MCPOAuthError::tokenRefused("HTTP 499")},
        {307, "", {{"Location", elsewhere}}, MCPOAuthError::invalidResponse("The token endpoint answered 307.")},
        {302, "", {{"Location", elsewhere}}, MCPOAuthError::invalidResponse("The token endpoint answered 302.")},
        {500, R"({"access_token":"a"})", {}, MCPOAuthError::invalidResponse("The token endpoint answered 500.")},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::to_string(test.status) + " " + test.body.toStdString());
        server->queueTokenAnswer(test.status, test.body, test.headers);

        // The client "c" is not registered and the form holds no token, which does not matter
        // because the queued answer decides the outcome.
        EXPECT_EQ(failure({{"grant_type", "refresh_token"}}, {"c", std::nullopt, "none"}), test.expected);
    }
    // The redirect cases named this address, so an empty list shows that neither the 307 nor the
    // 302 was followed.
    EXPECT_TRUE(server->requests("/elsewhere").isEmpty());
}

TEST_F(MCPOAuthTokenRequestTest, ReturnsTheWholeAnswerObject)
{
    // The lifetime is text and "extra" is unknown, yet both come back unchanged. Interpreting the
    // members is left to readTokenAnswer.
    server->queueTokenAnswer(200, R"({"access_token":"a","expires_in":"60","extra":{"x":[1]}})");

    const JSONValue answer = request({{"grant_type", "refresh_token"}}, {"c", std::nullopt, "none"});

    EXPECT_EQ(answer, JSONValue::object({{"access_token", "a"},
                                         {"expires_in", "60"},
                                         {"extra", JSONValue::object({{"x", JSONValue::array({1})}})}}));
}

TEST_F(MCPOAuthTokenRequestTest, PassesOnTheTransportsFailureAndItsCancellation)
{
    // The server takes the request but does not answer, so the request is still open when it is
    // cancelled.
    server->setSilent(true);
    CancellationToken cancellation;
    auto pending = MCPOAuth::tokenRequest(tokenEndpoint(), {{"grant_type", "refresh_token"}},
                                          {"c", std::nullopt, "none"}, &client, cancellation);
    // Waits until the request has arrived. Cancelling sooner could end the task before anything
    // was sent, which would test a different path.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !server->requests(FakeOAuthServer::tokenPath).isEmpty(); }));
    cancellation.cancel();
    // Cancellation arrives as CancelledError and is not turned into an MCPOAuthError.
    EXPECT_THROW(testsupport::runTask(std::move(pending)), CancelledError);

    // Read before the server goes away, since afterwards there is no object left to ask for its
    // address.
    const QUrl closed = server->url(FakeOAuthServer::tokenPath);
    server.reset();
    EXPECT_THROW(testsupport::runTask(MCPOAuth::tokenRequest(closed, {}, {"c", std::nullopt, "none"}, &client)),
                 HttpError);
}
