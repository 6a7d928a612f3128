/*
 * Exercises FakeOAuthServer itself, the server that the discovery tests rely on. Each test sets
 * how the fake should behave, sends it metadata, registration or authorization requests, and
 * checks the response or the redirect. The fixture adds small POST and JSON GET helpers on top of
 * the server, the client and authorize(), which it inherits from OAuthServerTest.
 */
#include "Foundation/Pkce.h"

#include "OAuthServerTest.h"

#include <nlohmann/json.hpp>

using namespace duzudevi;
using testsupport::FakeOAuthServer;

namespace {

class FakeOAuthServerTest : public OAuthServerTest {
protected:
    HttpResponse post(const QString& path, const QByteArray& body, const QByteArray& type = "application/json")
    {
        HttpRequest request;
        request.url = server->url(path);
        request.method = "POST";
        request.setHeader("Content-Type", type);
        request.body = body;
        return testsupport::runTask(client.send(request));
    }

    nlohmann::json getJson(const QString& path)
    {
        // A status other than 200 is recorded as a failure without stopping the test, and a body
        // that is not JSON comes back as a discarded value instead of throwing.
        HttpRequest request;
        request.url = server->url(path);
        const HttpResponse response = testsupport::runTask(client.send(request));
        EXPECT_EQ(response.status, 200) << path.toStdString();
        return nlohmann::json::parse(response.body.toStdString(), nullptr, false);
    }

    static QByteArray registration(const char* redirectURI)
    {
        // The address is pasted into the JSON unescaped, so it must hold no quotes or backslashes.
        // The method "none" asks for a public client, which is why the answer is later expected to
        // have no client_secret.
        return QByteArray(R"({"redirect_uris":[")") + redirectURI + R"("],"token_endpoint_auth_method":"none"})";
    }
};

} // namespace

TEST_F(FakeOAuthServerTest, PublishesTheDocumentsItIsConfiguredFor)
{
    // The issuer path is inserted after the well-known path, so the document is read from the
    // well-known path followed by "/tenant". Fields set to nullopt or switched off must be missing
    // from the document altogether, not null or empty.
    server->setServerMetadata({.issuerPath = "/tenant",
                               .codeChallengeMethods = std::nullopt,
                               .scopesSupported = QStringList{"read", "offline_access"},
                               .offersRegistration = false});
    server->setResourceMetadata({.resource = QStringLiteral("https://mcp.example/mcp")});

    const nlohmann::json metadata = getJson(FakeOAuthServer::wellKnownServerPath + "/tenant");
    const nlohmann::json resource = getJson(server->resourceMetadataURL().path());

    EXPECT_EQ(metadata["issuer"], server->issuer().toStdString());
    EXPECT_EQ(server->issuer(), server->url("/tenant").toString());
    EXPECT_EQ(metadata["token_endpoint"], server->url(FakeOAuthServer::tokenPath).toString().toStdString());
    EXPECT_FALSE(metadata.contains("code_challenge_methods_supported"));
    EXPECT_FALSE(metadata.contains("registration_endpoint"));
    EXPECT_EQ(metadata["scopes_supported"], nlohmann::json({"read", "offline_access"}));
    EXPECT_EQ(metadata["authorization_response_iss_parameter_supported"], true);
    // nlohmann reads a braced list of key and value pairs as an object and a lone braced string as
    // an array of one, so authorization_servers is expected to be an array.
    EXPECT_EQ(resource, nlohmann::json({{"resource", "https://mcp.example/mcp"},
                                        {"authorization_servers", {server->issuer().toStdString()}}}));
    // The same document is served at the well-known place as at the address a challenge names, so
    // it can be found with or without a challenge.
    EXPECT_EQ(getJson(FakeOAuthServer::wellKnownResourcePath), resource);
    EXPECT_EQ(server->challenge("read"),
              "Bearer resource_metadata=\"" + server->resourceMetadataURL().toEncoded() + "\", scope=\"read\"");
}

TEST_F(FakeOAuthServerTest, RefusesTheCustomSchemeWhenToldAndAdmitsAnyLoopbackPortAfterwards)
{
    // Only addresses with the named scheme are refused. The loopback address sent next is
    // registered, and the single registered client shows that the refused request left nothing
    // behind.
    server->refuseRegistrations(400, R"({"error":"invalid_redirect_uri"})", QStringLiteral("tarnwick"));

    const HttpResponse refused = post(FakeOAuthServer::registrationPath, registration("tarnwick://mcp-oauth"));
    const HttpResponse registered = post(FakeOAuthServer::registrationPath, registration("http://localhost:42813/callback"));

    EXPECT_EQ(refused.status, 400);
    EXPECT_EQ(refused.body, R"({"error":"invalid_redirect_uri"})");
    ASSERT_EQ(registered.status, 201);
    const nlohmann::json answer = nlohmann::json::parse(registered.body.toStdString());
    EXPECT_EQ(answer["token_endpoint_auth_method"], "none");
    EXPECT_FALSE(answer.contains("client_secret"));
    ASSERT_EQ(server->registeredClients().size(), 1);
    const QString clientID = QString::fromStdString(answer["client_id"].get<std::string>());
    EXPECT_EQ(server->registeredClients().front().clientID, clientID);

    // Port 50123 is asked for although 42813 was registered. For loopback addresses the port is
    // not compared, because a native app often listens on a different free port at each sign-in.
    // The redirect must go to the port of this request.
    const QUrlQuery redirect = authorize({{"response_type", "code"},
                                          {"client_id", clientID},
                                          {"redirect_uri", "http://localhost:50123/callback"},
                                          {"state", "s1"},
                                          {"code_challenge", Pkce::codeChallenge("v")},
                                          {"code_challenge_method", "S256"}});
    EXPECT_FALSE(redirect.queryItemValue("code").isEmpty());
    EXPECT_EQ(redirect.queryItemValue("state"), "s1");
    // FullyDecoded is needed because the default form may leave reserved characters such as ":"
    // and "/" percent-encoded, and the comparison with the issuer would then fail.
    EXPECT_EQ(redirect.queryItemValue("iss", QUrl::FullyDecoded), server->issuer());
    EXPECT_EQ(server->lastAuthorizationRedirect().port(), 50123);
}

TEST_F(FakeOAuthServerTest, TheAuthorizationPageRedirectsOnlyToARegisteredAddress)
{
    server->addClient({"c", std::nullopt, "none", {"tarnwick://mcp-oauth"}});
    // The error replaces the code in the redirect, and the iss value is sent exactly as set even
    // though it is not this server's issuer.
    server->setAuthorizationError(QStringLiteral("access_denied"), QStringLiteral("The person said no"));
    server->setAuthorizationIss(QStringLiteral("https://other.example"));

    const QUrlQuery denied = authorize({{"response_type", "code"},
                                        {"client_id", "c"},
                                        {"redirect_uri", "tarnwick://mcp-oauth"},
                                        {"state", "s2"},
                                        {"code_challenge", Pkce::codeChallenge("v")},
                                        {"code_challenge_method", "S256"}});
    // The client is known but this redirect address is not one of its own, so the request tests
    // the address check alone.
    HttpRequest stray;
    QUrl address = server->url(FakeOAuthServer::authorizationPath);
    address.setQuery(QUrlQuery{{"client_id", "c"}, {"redirect_uri", "https://attacker.example/cb"}});
    stray.url = address;
    // With redirects followed, a Location header would be acted on instead of showing up in the
    // response.
    stray.followsRedirects = false;
    const HttpResponse refused = testsupport::runTask(client.send(stray));

    EXPECT_EQ(denied.queryItemValue("error"), "access_denied");
    EXPECT_EQ(denied.queryItemValue("error_description", QUrl::FullyDecoded), "The person said no");
    EXPECT_EQ(denied.queryItemValue("iss", QUrl::FullyDecoded), "https://other.example");
    EXPECT_FALSE(denied.hasQueryItem("code"));
    EXPECT_EQ(server->lastAuthorizationRedirect().scheme(), "tarnwick");
    // Even the configured access_denied is not sent to an unregistered address: the answer is a
    // plain 400 without a Location.
    EXPECT_EQ(refused.status, 400);
    EXPECT_EQ(refused.header("location"), std::nullopt);
}
