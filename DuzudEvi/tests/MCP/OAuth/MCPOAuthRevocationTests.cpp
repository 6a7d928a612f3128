/*
 * Checks which token is sent for revocation, what the form carries, and that revoking returns
 * quietly whatever the server does. The fixture builds tokens that point at the fake server; each
 * test alters a copy, revokes it and reads back the requests the server recorded.
 */
#include "MCP/OAuth/MCPOAuthRevocation.h"

#include "OAuthServerTest.h"

using namespace duzudevi;
using testsupport::FakeOAuthServer;

namespace {

class MCPOAuthRevocationTest : public OAuthServerTest {
protected:
    OAuthTokens tokens() const
    {
        // revoke is given these tokens and an HTTP client and nothing else, so the endpoint, the
        // client's credentials and the authentication method all have to come from here.
        OAuthTokens kept;
        kept.accessToken = QStringLiteral("access-1");
        kept.refreshToken = QStringLiteral("refresh-1");
        kept.issuer = server->issuer();
        kept.clientID = QStringLiteral("client-1");
        kept.clientSecret = QStringLiteral("secret-1");
        kept.tokenEndpointAuthMethod = QStringLiteral("client_secret_post");
        kept.tokenEndpoint = server->url(FakeOAuthServer::tokenPath);
        kept.revocationEndpoint = server->url(FakeOAuthServer::revocationPath);
        kept.resource = QStringLiteral("https://mcp.example.com/mcp");
        return kept;
    }

    void revoke(const OAuthTokens& kept) { testsupport::runTask(MCPOAuth::revoke(kept, &client)); }
};

} // namespace

TEST_F(MCPOAuthRevocationTest, RevokesTheRefreshTokenWhenThereIsOneElseTheAccessToken)
{
    server->addClient({"client-1", QStringLiteral("secret-1"), "client_secret_post", {}});
    OAuthTokens withoutRefresh = tokens();
    withoutRefresh.refreshToken.reset();

    revoke(tokens());
    revoke(withoutRefresh);

    const QList<QHash<QString, QString>> forms = server->forms(FakeOAuthServer::revocationPath);
    // The whole form is compared, so an extra field would fail as well. client_id and
    // client_secret are in the body because the kept method is client_secret_post.
    const QHash<QString, QString> expectedFirst{{"token", "refresh-1"},
                                                {"token_type_hint", "refresh_token"},
                                                {"client_id", "client-1"},
                                                {"client_secret", "secret-1"}};
    ASSERT_EQ(forms.size(), 2);
    EXPECT_EQ(forms[0], expectedFirst);
    EXPECT_EQ(forms[1].value("token"), "access-1");
    EXPECT_EQ(forms[1].value("token_type_hint"), "access_token");
    EXPECT_EQ(server->revokedTokens(), QStringList({"refresh-1", "access-1"}));
    const testsupport::HttpRequest sent = server->requests(FakeOAuthServer::revocationPath).front();
    EXPECT_EQ(sent.header("content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(sent.header("accept"), "");
}

TEST_F(MCPOAuthRevocationTest, SendsNothingWithoutAnEndpointAndReturnsWhateverTheAnswer)
{
    server->addClient({"client-1", QStringLiteral("secret-1"), "client_secret_post", {}});
    OAuthTokens withoutEndpoint = tokens();
    withoutEndpoint.revocationEndpoint.reset();
    revoke(withoutEndpoint);
    // Checked before any other call, because requests() without a path covers everything the
    // server has received.
    EXPECT_TRUE(server->requests().isEmpty());

    OAuthTokens redirected = tokens();
    redirected.revocationEndpoint = server->url("/moved");
    // A 307 asks for the same method and body to be sent again, so following it would pass the
    // token and the client secret on to another address.
    server->route("POST", "/moved", [this](const testsupport::HttpRequest&, std::shared_ptr<testsupport::HttpResponder> responder) {
        responder->respond(307, {}, {{"Location", server->url("/elsewhere").toEncoded()}});
    });
    for (const int status : {500, 401}) {
        server->setRevocationStatus(status);
        revoke(tokens());
    }
    revoke(redirected);
    // One request each for the 500 and the 401, so a failed revocation is not retried. The
    // redirected one went to /moved and is not counted here.
    EXPECT_EQ(server->requests(FakeOAuthServer::revocationPath).size(), 2);
    EXPECT_TRUE(server->requests("/elsewhere").isEmpty());

    // Taken while the server still exists, since tokens() asks it for its issuer and addresses.
    const OAuthTokens unreachable = tokens();
    server.reset();
    EXPECT_NO_THROW(revoke(unreachable));
}
