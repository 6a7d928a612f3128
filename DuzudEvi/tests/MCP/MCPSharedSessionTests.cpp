/*
 * Sends the same pair of requests through an ordinary HttpClient and through the one
 * MCPSharedSession::make() builds, and compares the Cookie header each sends on the second. The
 * helper starts a fresh loopback server for each client, so the client is the only difference
 * between the two results.
 */
#include "LoopbackHttpServer.h"
#include "RunTask.h"

#include "MCP/MCPSharedSession.h"

#include <gtest/gtest.h>

using namespace duzudevi;

namespace {

// Asks for a cookie on one request, then makes a second one, and gives the
// Cookie header the server saw on the second.
QByteArray cookieSentBack(HttpClient& client)
{
    testsupport::LoopbackHttpServer server;
    server.route("GET", "/first", [](const testsupport::HttpRequest&, std::shared_ptr<testsupport::HttpResponder> responder) {
        responder->respond(200, "set", {{"Set-Cookie", "visitor=abc; Path=/"}});
    });
    server.route("GET", "/second", [](const testsupport::HttpRequest&, std::shared_ptr<testsupport::HttpResponder> responder) {
        responder->respond(200, "seen");
    });
    HttpRequest first;
    first.url = server.url(QStringLiteral("/first"));
    testsupport::runTask(client.send(first));
    HttpRequest second;
    second.url = server.url(QStringLiteral("/second"));
    testsupport::runTask(client.send(second));
    return server.requests(QStringLiteral("/second")).front().header("cookie");
}

} // namespace

TEST(MCPSharedSession, NoCookieAServerSetsIsSentBack)
{
    HttpClient ordinary;
    // This is the control: without it, the empty header expected below could also come from a
    // Set-Cookie that no client would store.
    EXPECT_EQ(cookieSentBack(ordinary), QByteArray("visitor=abc"));

    const std::unique_ptr<HttpClient> integrations = MCPSharedSession::make();
    EXPECT_EQ(cookieSentBack(*integrations), QByteArray());
}
