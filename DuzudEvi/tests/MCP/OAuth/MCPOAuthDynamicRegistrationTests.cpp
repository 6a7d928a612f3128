/*
 * Runs dynamic client registration against a fake authorization server and checks both the request
 * that goes out and what is made of the answer. The fixture fills the metadata from the running
 * server, and a test may change it or replace the registration route before it registers. An
 * answer with a usable client id becomes a registration, any other HTTP answer becomes a refusal,
 * and a failure to connect stays a transport error.
 */
#include "Foundation/HttpError.h"
#include "Json/JsonText.h"
#include "MCP/OAuth/MCPOAuthDynamicRegistration.h"

#include "OAuthServerTest.h"

#include "FakeOAuthServer.h"
#include "RunTask.h"

#include <gtest/gtest.h>

using namespace duzudevi;
using testsupport::FakeOAuthServer;

namespace {

class MCPOAuthDynamicRegistration : public OAuthServerTest {
protected:
    void SetUp() override
    {
        // The base class must go first because it provides the server whose addresses are read
        // below. If it skips the test, the metadata is left empty and the server is not touched.
        OAuthServerTest::SetUp();
        if (IsSkipped())
            return;
        metadata.issuer = server->issuer();
        metadata.authorizationEndpoint = server->url(FakeOAuthServer::authorizationPath);
        metadata.tokenEndpoint = server->url(FakeOAuthServer::tokenPath);
        metadata.registrationEndpoint = server->url(FakeOAuthServer::registrationPath);
    }

    // Reads the endpoint from the metadata at the time of the call, so changes to it must come
    // first, and the endpoint must be set because it is dereferenced unchecked. Exceptions from
    // the task reach the caller, which the refusal tests depend on.
    OAuthClientRegistration registerClient(OAuthRedirect redirect = OAuthRedirect::customScheme())
    {
        return testsupport::runTask(
            MCPOAuth::registerClient(*metadata.registrationEndpoint, metadata, server->issuer(), redirect, &client));
    }

    // The refusal the registration ends with; fails the test when it succeeds.
    MCPOAuthRegistrationRefusal refusal()
    {
        try {
            registerClient();
        } catch (const MCPOAuthRegistrationRefusal& refused) {
            return refused;
        }
        // ADD_FAILURE does not leave the function, so a placeholder is returned and the caller's
        // comparisons still have a value to work on.
        ADD_FAILURE() << "the registration succeeded";
        return MCPOAuthRegistrationRefusal(QString(), std::nullopt);
    }

    // Replaces the answer of the registration endpoint; calling it again, as the table below does
    // for every row, puts the new answer in place of the old one.
    void answerRegistration(int status, QByteArray body, testsupport::HttpResponder::Headers headers = {})
    {
        server->route("POST", FakeOAuthServer::registrationPath,
                     [=](const testsupport::HttpRequest&, std::shared_ptr<testsupport::HttpResponder> responder) {
                         responder->respond(status, body, headers);
                     });
    }

    AuthorizationServerMetadata metadata;
};

} // namespace

TEST_F(MCPOAuthDynamicRegistration, RegistersANativeClientForTheRedirectWithTheAskedAuthentication)
{
    // Basic is listed first but post is expected in the request, so the choice does not simply
    // follow the server's order.
    metadata.tokenEndpointAuthMethodsSupported = QStringList{QStringLiteral("client_secret_basic"), QStringLiteral("client_secret_post")};

    const OAuthClientRegistration registration = registerClient(OAuthRedirect::loopback(42813));

    const QList<testsupport::HttpRequest> sent = server->requests(FakeOAuthServer::registrationPath);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(sent[0].header("content-type"), "application/json");
    EXPECT_EQ(sent[0].header("accept"), "application/json");
    // Compared as exact bytes: the members are in alphabetical order without spaces, and the
    // loopback port 42813 appears in the redirect address.
    EXPECT_EQ(sent[0].body,
              R"({"application_type":"native","client_name":"Tarnwick","grant_types":["authorization_code","refresh_token"],)"
              R"("redirect_uris":["http://localhost:42813/callback"],"response_types":["code"],)"
              R"("token_endpoint_auth_method":"client_secret_post"})");

    // Looks the client up by the returned id, which proves that the id and secret are the ones the
    // server issued.
    const std::optional<FakeOAuthServer::Client> known = server->client(registration.clientID);
    ASSERT_TRUE(known);
    EXPECT_EQ(registration.clientSecret, known->clientSecret);
    EXPECT_TRUE(registration.clientSecret);
    EXPECT_EQ(registration.tokenEndpointAuthMethod, QStringLiteral("client_secret_post"));
    EXPECT_EQ(registration.redirectURI, QStringLiteral("http://localhost:42813/callback"));
    EXPECT_EQ(registration.issuer, server->issuer());
    EXPECT_EQ(registration.method, OAuthClientRegistration::Method::dynamic);
}

TEST_F(MCPOAuthDynamicRegistration, AnAnswerMissingOptionalMembersKeepsWhatWasAsked)
{
    // The secret is a number here, so it is read as absent rather than turned into text. The
    // answer names neither an authentication method nor a redirect, so both are taken from the
    // request: none, as this metadata lists no supported methods, and the custom scheme address.
    answerRegistration(201, R"({"client_id": "abc", "client_secret": 7, "client_secret_expires_at": 0})");

    const OAuthClientRegistration registration = registerClient();

    EXPECT_EQ(registration.clientID, QStringLiteral("abc"));
    EXPECT_EQ(registration.clientSecret, std::nullopt);
    EXPECT_EQ(registration.tokenEndpointAuthMethod, QStringLiteral("none"));
    EXPECT_EQ(registration.redirectURI, QStringLiteral("tarnwick://mcp-oauth"));
}

TEST_F(MCPOAuthDynamicRegistration, EveryOtherAnswerIsARefusalInTheServersWordsOrItsStatus)
{
    // The error is the server's own code if that is a string, otherwise HTTP and the status. The
    // two members are read separately: with {"error": 3, "error_description": "Closed."} and
    // status 403, the error is HTTP 403 while the description survives. A 2xx status is not
    // enough, because without a client id that is a string there is nothing to sign in with.
    const struct {
        const char* name;
        int status;
        QByteArray body;
        QString error;
        std::optional<QString> description;
    } cases[] = {
        {"redirect refused", 400, R"({"error": "invalid_redirect_uri"})", QStringLiteral("invalid_redirect_uri"), std::nullopt},
        {"described", 400, R"({"error": "invalid_client_metadata", "error_description": "No custom schemes."})",
         QStringLiteral("invalid_client_metadata"), QStringLiteral("No custom schemes.")},
        {"error not a string", 403, R"({"error": 3, "error_description": "Closed."})", QStringLiteral("HTTP 403"),
         QStringLiteral("Closed.")},
        {"HTML page", 500, "<html><body>Oops</body></html>", QStringLiteral("HTTP 500"), std::nullopt},
        {"2xx without client id", 201, R"({"client_secret": "s"})", QStringLiteral("HTTP 201"), std::nullopt},
        {"2xx with a numeric client id", 200, R"({"client_id": 5})", QStringLiteral("HTTP 200"), std::nullopt},
        {"2xx that is no object", 200, R"(["client_id"])", QStringLiteral("HTTP 200"), std::nullopt},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        answerRegistration(each.status, each.body);
        const MCPOAuthRegistrationRefusal refused = refusal();
        EXPECT_EQ(refused.error(), each.error);
        EXPECT_EQ(refused.description(), each.description);
    }
}

TEST_F(MCPOAuthDynamicRegistration, ARedirectIsNotFollowedSoTheRequestGoesNowhereElse)
{
    // A 307 asks the client to repeat the same method and body at the new address, so following it
    // would post the registration there. The empty request list proves that it did not happen, and
    // the status itself becomes the refusal.
    answerRegistration(307, {}, {{"Location", server->url(QStringLiteral("/elsewhere")).toString().toUtf8()}});

    EXPECT_EQ(refusal().error(), QStringLiteral("HTTP 307"));
    EXPECT_TRUE(server->requests(QStringLiteral("/elsewhere")).isEmpty());
}

TEST_F(MCPOAuthDynamicRegistration, AnUnreachableEndpointThrowsTheTransportError)
{
    // Nothing is expected to listen on port 1 of the loopback address, so the connection fails
    // before there is an HTTP answer that could be a refusal.
    metadata.registrationEndpoint = QUrl(QStringLiteral("https://127.0.0.1:1/register"));

    EXPECT_THROW(registerClient(), HttpError);
}
