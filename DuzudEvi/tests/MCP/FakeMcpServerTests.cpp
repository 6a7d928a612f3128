/*
 * Starts a local fake MCP server, sends it requests through HttpClient and compares status and
 * body, then inspects the calls it recorded. Only tools/list is scripted; the other rows show the
 * server's default answers.
 */
#include "Foundation/HttpClient.h"

#include "FakeMcpServer.h"
#include "RunTask.h"
#include "SelfSignedCertificate.h"

#include <gtest/gtest.h>

using namespace duzudevi;
using testsupport::FakeMcpServer;

TEST(FakeMcpServer, AnswersWhatNoScriptTakesAsAnMcpServerWould)
{
    std::unique_ptr<FakeMcpServer> server;
    try {
        server = FakeMcpServer::start();
    } catch (const std::runtime_error& error) {
        // A server that cannot start skips the test instead of failing it.
        GTEST_SKIP() << error.what();
    }
    // Named so that it lives until the test ends; a temporary would be gone before the first
    // request.
    const testsupport::ScopedCertificateTrust trust(server->certificate());
    server->onMethod("tools/list", [](const FakeMcpServer::Call& call, std::shared_ptr<testsupport::HttpResponder> responder) {
        // Dereferencing the id relies on tools/list being sent as a request, here with id 3.
        FakeMcpServer::answerJson(*responder, FakeMcpServer::result(*call.id, {{"tools", nlohmann::json::array()}}));
    });
    HttpClient client;
    struct Case {
        QByteArray method;
        QByteArray body;
        int status;
        QByteArray answer;
    };
    // Bodies are compared byte for byte; nlohmann::json sorts object keys, hence "id" before
    // "jsonrpc".
    const std::vector<Case> cases = {
        {"POST", R"({"jsonrpc":"2.0","id":3,"method":"tools/list"})", 200,
         R"({"id":3,"jsonrpc":"2.0","result":{"tools":[]}})"},
        {"POST", R"({"jsonrpc":"2.0","id":"a","method":"ping"})", 200,
         R"({"error":{"code":-32601,"message":"Method not found"},"id":"a","jsonrpc":"2.0"})"},
        {"POST", R"({"jsonrpc":"2.0","method":"notifications/initialized"})", 202, ""},
        {"POST", "not json", 400, "not a JSON-RPC message"},
        {"DELETE", {}, 200, ""},
        {"GET", {}, 405, "no stream here"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.method.toStdString() + " " + test.body.toStdString());
        HttpRequest request;
        request.url = server->url();
        request.method = test.method;
        if (!test.body.isEmpty())
            request.body = test.body;

        const HttpResponse response = testsupport::runTask(client.send(request));

        EXPECT_EQ(response.status, test.status);
        EXPECT_EQ(response.body, test.answer);
    }
    // Of six requests only the three JSON-RPC messages count as calls.
    EXPECT_EQ(server->calls().size(), 3);
    EXPECT_EQ(server->calls("ping").front().id, nlohmann::json("a"));
    EXPECT_FALSE(server->calls("notifications/initialized").front().id.has_value());
}
