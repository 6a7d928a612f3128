/*
 * Sends OpenAPIDocument::signInChallenge to https servers on loopback and checks what it reports
 * about signing in. The fixture's constructor sets up one server with a path for each kind of
 * answer and a second server that demands sign-in on whatever path is asked. Tests pick a path and
 * call probe, which runs the task with the fixture's client and hands back the result for
 * comparison.
 */
#include "Foundation/HttpClient.h"
#include "MCP/MCPAuthChallenge.h"
#include "OpenAPI/OpenAPIDocument.h"

#include "ClosedLoopbackPort.h"
#include "FakeMcpServer.h"
#include "RunTask.h"
#include "SelfSignedCertificate.h"

#include <gtest/gtest.h>

using namespace duzudevi;
using testsupport::FakeMcpServer;
using testsupport::runTask;

namespace {

using Responder = std::shared_ptr<testsupport::HttpResponder>;

const QByteArray bearerChallenge =
    R"(Bearer resource_metadata="https://api.example.com/.well-known/oauth-protected-resource", scope="repo read")";

// Two https servers on loopback, told apart by their ports: two origins.
class OpenAPISignInProbe : public ::testing::Test {
protected:
    OpenAPISignInProbe()
    {
        answer("/locked", 401, {{"WWW-Authenticate", bearerChallenge}});
        answer("/locked-without-challenge", 401, {});
        answer("/locked-by-basic", 401, {{"WWW-Authenticate", R"(Basic realm="api")"}});
        answer("/forbidden", 403, {{"WWW-Authenticate", bearerChallenge}});
        answer("/open", 200, {});
        answer("/elsewhere", 302, {{"Location", elsewhere->url("/locked").toString().toUtf8()}});
        // This answer would give a non-empty result, so a redirect that was followed here could
        // not pass for one that was dropped.
        elsewhere->setFallback([](const testsupport::HttpRequest&, Responder responder) {
            responder->respond(401, {}, {{"WWW-Authenticate", bearerChallenge}});
        });
    }

    void answer(const QString& path, int status, QList<std::pair<QByteArray, QByteArray>> headers)
    {
        server->route("GET", path, [status, headers](const testsupport::HttpRequest&, Responder responder) {
            responder->respond(status, "a body that is read and dropped", headers);
        });
    }

    OpenAPIDocument::SignInProbe probe(const QUrl& address, CancellationToken cancellation = {})
    {
        return runTask(OpenAPIDocument::signInChallenge(address, &client, std::move(cancellation)));
    }

    // Declaration order matters: the trust objects need the servers' certificates, so the servers
    // come first. Destruction runs in reverse, so the client goes before the trust and the servers
    // it relies on.
    std::unique_ptr<FakeMcpServer> server = FakeMcpServer::start();
    std::unique_ptr<FakeMcpServer> elsewhere = FakeMcpServer::start();
    testsupport::ScopedCertificateTrust serverTrust{server->certificate()};
    testsupport::ScopedCertificateTrust elsewhereTrust{elsewhere->certificate()};
    HttpClient client;
};

} // namespace

TEST_F(OpenAPISignInProbe, OnlyA401AnswerDemandsSignInWithItsBearerChallenge)
{
    MCPAuthChallenge challenge;
    challenge.resourceMetadata = QUrl("https://api.example.com/.well-known/oauth-protected-resource");
    challenge.scopes = QStringList({"repo", "read"});
    struct Case {
        const char* path;
        OpenAPIDocument::SignInProbe expected;
    };
    // The status decides first: /forbidden sends the same bearer challenge as /locked, yet yields
    // an empty result. A 401 with a Basic challenge, or with none, is still reported, but without
    // a challenge. The scope text "repo read" becomes two entries.
    const Case cases[] = {
        {"/locked", {.answered401 = true, .challenge = challenge}},
        {"/locked-without-challenge", {.answered401 = true, .challenge = std::nullopt}},
        {"/locked-by-basic", {.answered401 = true, .challenge = std::nullopt}},
        {"/forbidden", {}},
        {"/open", {}},
        {"/missing", {}},
    };
    for (const Case& testCase : cases)
        EXPECT_EQ(probe(server->url(testCase.path)), testCase.expected) << testCase.path;
}

TEST_F(OpenAPISignInProbe, ARedirectToAnotherOriginIsNotFollowed)
{
    EXPECT_EQ(probe(server->url("/elsewhere")), OpenAPIDocument::SignInProbe{});
    // The empty result alone could also come from a failed request, so this checks that nothing
    // reached the second server.
    EXPECT_TRUE(elsewhere->requests().isEmpty());
}

TEST_F(OpenAPISignInProbe, AProbeThatCannotBeSentOrIsCancelledDemandsNothing)
{
    const testsupport::ClosedLoopbackPort closed;
    EXPECT_EQ(probe(closed.address(QStringLiteral("https"), QStringLiteral("/locked"))), OpenAPIDocument::SignInProbe{});

    CancellationToken cancelled;
    cancelled.cancel();
    // /locked would answer 401, so an empty result shows that the cancelled token took effect.
    EXPECT_EQ(probe(server->url("/locked"), cancelled), OpenAPIDocument::SignInProbe{});
}
