/*
 * Runs MCPOAuth::discover() against a local server and checks what it finds, the error it ends
 * with, and the paths it asked for in order. Discovery first looks for the resource document, at
 * the challenge's address or at well-known places, and then for the metadata of the authorization
 * server that document names. Tests set up documents or routes before calling discover(), because
 * the fake answers from its current state. Its request log grows across calls until
 * clearRequests(), so a test that discovers twice clears it in between.
 */
#include "Foundation/CancellationToken.h"
#include "MCP/OAuth/MCPOAuthDiscover.h"
#include "MCP/OAuth/MCPOAuthError.h"
#include "MCP/OAuth/MCPOAuthProtectedResource.h"

#include "OAuthServerTest.h"

#include "FakeMcpServer.h"
#include "FakeOAuthServer.h"
#include "PublicStandIn.h"
#include "RunTask.h"
#include "ScopedMCPOAuthSettings.h"

#include <gtest/gtest.h>


using namespace duzudevi;
using testsupport::FakeOAuthServer;

namespace {

// One authorization server that is also the MCP server (at "/mcp"), trusted
// by the client while the test runs.
class MCPOAuthDiscover : public OAuthServerTest {
protected:
    void SetUp() override
    {
        // A skip in the base SetUp() returns only from that function, so it has to be checked here
        // before the server is used.
        OAuthServerTest::SetUp();
        if (IsSkipped())
            return;
        FakeOAuthServer::ResourceMetadata resource;
        // The document must name this very address, since discovery rejects one that is for
        // another resource. The authorization server is left unset, and the fake then names its
        // own issuer.
        resource.resource = serverURL().toString();
        resource.scopesSupported = QStringList{QStringLiteral("files.read")};
        server->setResourceMetadata(resource);
    }

    QUrl serverURL() const { return server->url(QStringLiteral("/mcp")); }

    MCPAuthChallenge challenge(std::optional<QStringList> scopes = std::nullopt) const
    {
        // Scopes left at nullopt mean that the challenge named none, which is not the same as
        // naming an empty list.
        MCPAuthChallenge challenged;
        challenged.resourceMetadata = server->resourceMetadataURL();
        challenged.scopes = std::move(scopes);
        return challenged;
    }

    MCPOAuthDiscovery discover(std::optional<MCPAuthChallenge> challenged, QUrl at = {})
    {
        // An empty address stands for serverURL(), so this helper can't be used to test discovery
        // from an empty URL.
        return testsupport::runTask(
            MCPOAuth::discover(at.isEmpty() ? serverURL() : at, std::move(challenged), &client));
    }

    // The error discovery ends with; fails the test when it succeeds.
    MCPOAuthError discoveryError(std::optional<MCPAuthChallenge> challenged, QUrl at = {})
    {
        // Only MCPOAuthError is caught, so anything else, such as CancelledError, leaves the
        // helper and fails the test.
        try {
            discover(std::move(challenged), std::move(at));
        } catch (const MCPOAuthError& error) {
            return error;
        }
        ADD_FAILURE() << "discovery succeeded";
        // This value only satisfies the return type. Some tests expect this same kind, so it is
        // the recorded failure above that makes them fail.
        return MCPOAuthError::noMetadata();
    }

    QStringList requestedPaths() const
    {
        QStringList paths;
        for (const testsupport::HttpRequest& request : server->requests())
            paths.append(request.path);
        return paths;
    }
};

void answerJson(FakeOAuthServer& fake, const QString& path, QByteArray body)
{
    // The body is captured by value because the handler runs on later requests, after this
    // function has returned. A route set this way answers in place of the fake's own document at
    // that path.
    fake.route("GET", path, [body](const testsupport::HttpRequest&, std::shared_ptr<testsupport::HttpResponder> responder) {
        responder->respondJson(200, body);
    });
}

} // namespace

TEST_F(MCPOAuthDiscover, AChallengeLeadsToTheResourceItsServerAndTheScopesItNamed)
{
    // The challenge asks for files.write while the resource document lists files.read. The two
    // must stay apart, one in challengedScopes and the other in scopesSupported.
    const MCPOAuthDiscovery found = discover(challenge(QStringList{QStringLiteral("files.write")}));

    ASSERT_TRUE(found.resource);
    EXPECT_EQ(found.resource->resource, serverURL().toString());
    EXPECT_EQ(found.resource->authorizationServers, QStringList{server->issuer()});
    EXPECT_EQ(found.resource->scopesSupported, QStringList{QStringLiteral("files.read")});
    EXPECT_EQ(found.server.issuer, server->issuer());
    EXPECT_EQ(found.server.authorizationEndpoint, server->url(FakeOAuthServer::authorizationPath));
    EXPECT_EQ(found.server.tokenEndpoint, server->url(FakeOAuthServer::tokenPath));
    EXPECT_EQ(found.server.registrationEndpoint, server->url(FakeOAuthServer::registrationPath));
    EXPECT_EQ(found.server.revocationEndpoint, server->url(FakeOAuthServer::revocationPath));
    EXPECT_EQ(found.server.codeChallengeMethodsSupported, QStringList{QStringLiteral("S256")});
    EXPECT_TRUE(found.server.authorizationResponseIssParameterSupported);
    EXPECT_FALSE(found.server.clientIDMetadataDocumentSupported);
    EXPECT_EQ(found.resourceIndicator, serverURL().toString());
    EXPECT_EQ(found.challengedScopes, QStringList{QStringLiteral("files.write")});
    // A usable challenge address makes the well-known resource places unnecessary, so two requests
    // are enough: one for the resource document and one for the server's metadata.
    EXPECT_EQ(requestedPaths(), (QStringList{QStringLiteral("/resource-metadata"), FakeOAuthServer::wellKnownServerPath}));
    for (const testsupport::HttpRequest& request : server->requests()) {
        // These lookups happen before there is any token, so they ask for JSON and carry no
        // authorization header.
        EXPECT_EQ(request.header("accept"), "application/json");
        EXPECT_TRUE(request.header("authorization").isEmpty());
    }
}

TEST_F(MCPOAuthDiscover, WithoutAChallengeTheRootDocumentFollowsAMissingPathInsertedOne)
{
    const MCPOAuthDiscovery found = discover(std::nullopt);

    ASSERT_TRUE(found.resource);
    EXPECT_EQ(found.server.issuer, server->issuer());
    EXPECT_EQ(found.challengedScopes, std::nullopt);
    // For a server at /mcp, the well-known path with "/mcp" added is asked first. The fake has
    // nothing there, so the bare well-known path comes next, and then the issuer's metadata.
    EXPECT_EQ(requestedPaths(), (QStringList{FakeOAuthServer::wellKnownResourcePath + QStringLiteral("/mcp"),
                                             FakeOAuthServer::wellKnownResourcePath, FakeOAuthServer::wellKnownServerPath}));
}

TEST_F(MCPOAuthDiscover, AChallengeAddressThatIsNotHttpsIsPassedOver)
{
    MCPAuthChallenge plain = challenge();
    // The address differs from a working one only in its scheme. Discovery must carry on without
    // it, and an error thrown from discover() would fail the test.
    plain.resourceMetadata->setScheme(QStringLiteral("http"));

    discover(plain);

    EXPECT_EQ(requestedPaths().first(), FakeOAuthServer::wellKnownResourcePath + QStringLiteral("/mcp"));
}

TEST_F(MCPOAuthDiscover, WithoutAResourceDocumentTheServersOwnOriginIsTheIssuer)
{
    // The root place now fails with a 500 and the path-inserted one has no document, so discovery
    // runs out of resource documents and falls back to the server's origin as the issuer.
    server->route("GET", FakeOAuthServer::wellKnownResourcePath,
                 [](const testsupport::HttpRequest&, std::shared_ptr<testsupport::HttpResponder> responder) {
                     responder->respond(500, "down");
                 });

    // The resource indicator drops the fragment and the trailing slash but keeps the case of the
    // path, so "/MCP/#top" becomes "/MCP".
    const MCPOAuthDiscovery found = discover(std::nullopt, server->url(QStringLiteral("/MCP/#top")));

    EXPECT_EQ(found.resource, std::nullopt);
    EXPECT_EQ(found.server.issuer, server->issuer());
    EXPECT_EQ(found.resourceIndicator, server->url(QStringLiteral("/MCP")).toString());
}

TEST_F(MCPOAuthDiscover, AnIssuerWithAPathIsFoundThroughOpenIDConnectDiscovery)
{
    FakeOAuthServer::ServerMetadata metadata;
    metadata.issuerPath = QStringLiteral("/tenant");
    // The metadata is now published only as an OpenID Connect document, so the OAuth place must be
    // tried first and found empty. Both places take the issuer's path after the well-known part.
    metadata.asOpenIDConfiguration = true;
    server->setServerMetadata(metadata);

    const MCPOAuthDiscovery found = discover(challenge());

    EXPECT_EQ(found.server.issuer, server->issuer());
    EXPECT_EQ(requestedPaths(), (QStringList{QStringLiteral("/resource-metadata"),
                                             FakeOAuthServer::wellKnownServerPath + QStringLiteral("/tenant"),
                                             FakeOAuthServer::wellKnownOpenIDPath + QStringLiteral("/tenant")}));
}

TEST_F(MCPOAuthDiscover, AnHttpRegistrationEndpointIsLeftOutAndTheRestKept)
{
    // The required fields are valid, and the issuer has to match the server's own or the document
    // would be rejected. The optional ones are mostly odd: an http address, a number for an
    // address, a string for a list and "yes" for a flag. The upper-case HTTPS is accepted, as QUrl
    // lower-cases the scheme.
    answerJson(*server, FakeOAuthServer::wellKnownServerPath,
               QStringLiteral(R"({"issuer": "%1", "authorization_endpoint": "HTTPS://127.0.0.1/a",
                   "token_endpoint": "https://127.0.0.1/t", "registration_endpoint": "http://127.0.0.1/r",
                   "revocation_endpoint": 7, "code_challenge_methods_supported": ["S256", 1, "plain"],
                   "scopes_supported": [], "token_endpoint_auth_methods_supported": "none",
                   "client_id_metadata_document_supported": "yes",
                   "authorization_response_iss_parameter_supported": true})")
                   .arg(server->issuer())
                   .toUtf8());

    const AuthorizationServerMetadata found = discover(challenge()).server;

    // Registration is optional, so a bad address for it is dropped instead of ending discovery. In
    // lists, entries that are not strings are skipped, so ["S256", 1, "plain"] keeps two. An empty
    // scopes list stays an empty list, while a list of the wrong type becomes nullopt.
    EXPECT_EQ(found.registrationEndpoint, std::nullopt);
    EXPECT_EQ(found.revocationEndpoint, std::nullopt);
    EXPECT_EQ(found.codeChallengeMethodsSupported, (QStringList{QStringLiteral("S256"), QStringLiteral("plain")}));
    EXPECT_EQ(found.scopesSupported, QStringList());
    EXPECT_EQ(found.tokenEndpointAuthMethodsSupported, std::nullopt);
    EXPECT_FALSE(found.clientIDMetadataDocumentSupported);
    EXPECT_TRUE(found.authorizationResponseIssParameterSupported);
}

TEST_F(MCPOAuthDiscover, UntrustworthyOrMissingSignInDetailsEndDiscoveryWithTheirReason)
{
    const QString serverMetadataURL = server->url(FakeOAuthServer::wellKnownServerPath).toString();
    // Servers left at nullopt let a case get as far as the server's metadata, while an empty list
    // means that the document names no server at all.
    const auto withResource = [&](std::optional<QString> resource, std::optional<QStringList> servers) {
        FakeOAuthServer::ResourceMetadata metadata;
        metadata.resource = std::move(resource);
        metadata.authorizationServers = std::move(servers);
        return metadata;
    };
    // Each change is made to default metadata, so a case differs from a working server only in the
    // setting under test.
    const auto withServer = [](auto change) {
        FakeOAuthServer::ServerMetadata metadata;
        change(metadata);
        return metadata;
    };
    // The whole message is compared because it carries the reason. The issuer must match exactly,
    // so one added slash is enough to reject a document. A missing list of challenge methods
    // counts as no PKCE support, just like a list without S256. In the last case the first named
    // server can't be used, and discovery ends there although the second one would work.
    const struct {
        const char* name;
        FakeOAuthServer::ResourceMetadata resource;
        FakeOAuthServer::ServerMetadata server;
        QString message;
    } cases[] = {
        {"resource for another server", withResource(server->url(QStringLiteral("/other")).toString(), std::nullopt), {},
         QStringLiteral("The server's sign-in details could not be trusted: it is for ")
             + server->url(QStringLiteral("/other")).toString() + QStringLiteral(", not ") + serverURL().toString()
             + QStringLiteral(".")},
        {"no authorization server", withResource(std::nullopt, QStringList{}), {},
         QStringLiteral("The server's sign-in details could not be trusted: it names no authorization server.")},
        {"document for another issuer",
         withResource(std::nullopt, std::nullopt),
         withServer([&](FakeOAuthServer::ServerMetadata& m) { m.documentIssuer = server->issuer() + QStringLiteral("/"); }),
         QStringLiteral("The server's sign-in details could not be trusted: the document at ") + serverMetadataURL
             + QStringLiteral(" is for another issuer.")},
        {"no S256", withResource(std::nullopt, std::nullopt),
         withServer([](FakeOAuthServer::ServerMetadata& m) { m.codeChallengeMethods = QStringList{QStringLiteral("plain")}; }),
         QStringLiteral("The server's sign-in does not support PKCE, which MCP requires.")},
        {"no challenge methods", withResource(std::nullopt, std::nullopt),
         withServer([](FakeOAuthServer::ServerMetadata& m) { m.codeChallengeMethods.reset(); }),
         QStringLiteral("The server's sign-in does not support PKCE, which MCP requires.")},
        {"first server has no document", withResource(std::nullopt, QStringList{QStringLiteral("http://127.0.0.1:1"), server->issuer()}),
         {}, QStringLiteral("The server does not say how to sign in to it.")},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        // Both documents are set for every case, so nothing a previous case changed carries over.
        server->setResourceMetadata(each.resource);
        server->setServerMetadata(each.server);
        EXPECT_EQ(QString(discoveryError(challenge()).message()), each.message);
    }
}

TEST_F(MCPOAuthDiscover, EndpointsThatAreNotHttpsAreUntrusted)
{
    // The issuer, the authorization endpoint and the PKCE method are all acceptable, so only the
    // token endpoint can cause the error. arg() with two values fills both places in one pass and
    // does not look for markers inside the inserted text.
    const QString document = QStringLiteral(R"({"issuer": "%1", "authorization_endpoint": "https://127.0.0.1/a",
        "token_endpoint": "%2", "code_challenge_methods_supported": ["S256"]})");
    // An http address, a malformed one and an empty one end alike. Unlike registration, the token
    // endpoint is required, so discovery can't go on without it.
    for (const QString& tokenEndpoint : {QStringLiteral("http://127.0.0.1/t"), QStringLiteral("ht tps://x"), QString()}) {
        SCOPED_TRACE(tokenEndpoint.toStdString());
        answerJson(*server, FakeOAuthServer::wellKnownServerPath, document.arg(server->issuer(), tokenEndpoint).toUtf8());
        EXPECT_EQ(discoveryError(challenge()).message(),
                  QStringLiteral("The server's sign-in details could not be trusted: its endpoints are missing or not https."));
    }
}

TEST_F(MCPOAuthDiscover, AServerThatCannotBeReachedOrIsPlainHttpOffersNoSignIn)
{
    // The three addresses fail in different ways: an https port where no server is expected to
    // listen, a plain http address, and a relative URL without a host. Each must end as
    // noMetadata, not as a network error.
    for (const QUrl& unreachable : {QUrl(QStringLiteral("https://127.0.0.1:1/mcp")), QUrl(QStringLiteral("http://127.0.0.1:1/mcp")),
                               QUrl(QStringLiteral("/mcp"))}) {
        SCOPED_TRACE(unreachable.toString().toStdString());
        EXPECT_EQ(discoveryError(std::nullopt, unreachable).kind(), MCPOAuthError::Kind::noMetadata);
    }
}

TEST_F(MCPOAuthDiscover, AMetadataRedirectIsFollowedOnlyToHttps)
{
    const auto redirectTo = [&](QUrl target) {
        // Each call sets the route for the same path again, so the second redirect target replaces
        // the first. The target is captured by value because the handler runs after this helper
        // has returned.
        server->route("GET", QStringLiteral("/moved"),
                     [target](const testsupport::HttpRequest&, std::shared_ptr<testsupport::HttpResponder> responder) {
                         responder->respond(307, {}, {{"Location", target.toString().toUtf8()}});
                     });
    };
    MCPAuthChallenge moved = challenge();
    moved.resourceMetadata = server->url(QStringLiteral("/moved"));

    redirectTo(server->resourceMetadataURL());
    EXPECT_EQ(discover(moved).resource->resource, serverURL().toString());

    // Without this, the first two paths checked below would come from the run that followed the
    // https redirect.
    server->clearRequests();
    QUrl plain = server->resourceMetadataURL();
    plain.setScheme(QStringLiteral("http"));
    redirectTo(plain);
    discover(moved);
    // Only the first two paths are compared, as discovery goes on to the later places. The
    // well-known place coming right after /moved shows that the http target was not used.
    EXPECT_EQ(requestedPaths().mid(0, 2),
              (QStringList{QStringLiteral("/moved"), FakeOAuthServer::wellKnownResourcePath + QStringLiteral("/mcp")}));
}

// The metadata of a server on the internet never comes from this computer:
// the redirect there is not taken, and discovery goes on at the well-known place.
TEST_F(MCPOAuthDiscover, AMetadataRedirectFromAPublicServerDoesNotReachThisComputer)
{
    std::unique_ptr<testsupport::FakeMcpServer> neighbour;
    try {
        neighbour = testsupport::FakeMcpServer::startOn(QHostAddress(QStringLiteral("127.0.0.2")));
    } catch (const std::runtime_error& error) {
        GTEST_SKIP() << error.what();
    }
    // The neighbour's certificate is trusted so that a failed TLS handshake can't be the reason it
    // receives no request.
    const testsupport::ScopedCertificateTrust neighbourTrust(neighbour->certificate());
    const QString resourcePath = server->resourceMetadataURL().path();
    const QByteArray document = R"({"resource":"https://127.0.0.1/mcp","authorization_servers":["https://127.0.0.2"]})";
    // The neighbour really serves a document at the redirect target, so following the redirect
    // would show up in its request log.
    neighbour->route("GET", resourcePath,
                     [document](const testsupport::HttpRequest&, std::shared_ptr<testsupport::HttpResponder> responder) {
                         responder->respond(200, document, {{"Content-Type", "application/json"}});
                     });
    const QUrl inward = neighbour->url(resourcePath);
    server->route("GET", QStringLiteral("/moved"),
                  [inward](const testsupport::HttpRequest&, std::shared_ptr<testsupport::HttpResponder> responder) {
                      responder->respond(307, {}, {{"Location", inward.toString().toUtf8()}});
                  });
    MCPAuthChallenge moved = challenge();
    moved.resourceMetadata = server->url(QStringLiteral("/moved"));
    // Under this policy the test's own server plays the public one, while the neighbour still
    // counts as this computer. It is set before discovery so that it covers the first request and
    // its redirect.
    client.setAddressPolicy(testsupport::loopbackStandsForPublic());

    EXPECT_EQ(discover(moved).resource->resource, serverURL().toString());
    // The empty log shows that the redirect was refused before any request was sent, not that the
    // neighbour's answer was thrown away afterwards.
    EXPECT_TRUE(neighbour->requests().isEmpty());
    EXPECT_EQ(requestedPaths().mid(0, 2),
              (QStringList{QStringLiteral("/moved"), FakeOAuthServer::wellKnownResourcePath + QStringLiteral("/mcp")}));
}

TEST_F(MCPOAuthDiscover, ASilentServerEndsAtTheDeadlinesOrAtOnceOnCancel)
{
    // Short, yet long enough for each request's TLS handshake to reach the
    // silent server on a loaded machine: the limit counts from the connect.
    MCPOAuthSettings shortLimits;
    shortLimits.requestTimeout = std::chrono::seconds(2);
    const testsupport::ScopedMCPOAuthSettings settings(shortLimits);
    // A silent server still receives and logs requests but does not answer them, so each one can
    // end only by its time limit or by cancellation.
    server->setSilent(true);

    EXPECT_EQ(discoveryError(challenge()).kind(), MCPOAuthError::Kind::noMetadata);
    // The five are the challenge's address, the two well-known resource places, and then the OAuth
    // and OpenID Connect documents at the server's origin.
    EXPECT_EQ(server->requests().size(), 5) << "every candidate was asked once";

    server->clearRequests();
    // The default settings replace the two-second limit, so that a quick end here comes from the
    // cancellation and not from the short deadline.
    const testsupport::ScopedMCPOAuthSettings longLimits(MCPOAuthSettings{});
    const CancellationToken cancellation;
    // Cancelling when the server reports a request makes sure that the exchange is in flight by
    // then, and not still waiting to start.
    QObject::connect(server.get(), &testsupport::LoopbackHttpServer::requestReceived, [&] { cancellation.cancel(); });
    // Cancellation must come out as CancelledError and not be taken for one more failed candidate.
    // discoveryError() is not used because it catches only MCPOAuthError.
    EXPECT_THROW(testsupport::runTask(MCPOAuth::discover(serverURL(), challenge(), &client, cancellation)), CancelledError);
    EXPECT_EQ(server->requests().size(), 1) << "no candidate after the cancelled one";
}
