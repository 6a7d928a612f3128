/*
 * Runs real HTTP requests from Qt's network client against a local server within the test. A test
 * registers a route whose handler answers through a responder, then drives a client coroutine to
 * its end with runTask and checks the reply and, in the first test, what the server recorded.
 */
#include "LoopbackHttpServer.h"
#include "RunTask.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <gtest/gtest.h>

using testsupport::runTask;
using testsupport::LoopbackHttpServer;
using testsupport::HttpResponder;

namespace {

// The URL and body are taken by value, so they live in the coroutine while it is suspended; the
// manager is only pointed to and must outlive the task.
QCoro::Task<std::pair<int, QByteArray>> post(QNetworkAccessManager* network, QUrl url, QByteArray body)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    std::unique_ptr<QNetworkReply> reply(co_await network->post(request, body));
    // Without an HTTP response the attribute is unset and this gives 0.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    co_return std::pair{status, reply->readAll()};
}

} // namespace

TEST(LoopbackHttpServer, RecordsRequestsAndStreamsChunkedAnswers)
{
    LoopbackHttpServer server;
    server.route("POST", "/v1/stream", [](const testsupport::HttpRequest&, std::shared_ptr<HttpResponder> responder) {
        responder->beginStream(200, {{"Content-Type", "text/event-stream"}});
        // The first event is split inside its word "one", so the body checked below is right only
        // if the chunks are joined in order.
        streamChunks(responder, {"data: o", "ne\n\n", "data: two\n\n"}, std::chrono::milliseconds(5));
    });
    QNetworkAccessManager network;

    const auto [status, body] = runTask(post(&network, server.url("/v1/stream?x=1"), R"({"a":1})"));
    EXPECT_EQ(status, 200);
    EXPECT_EQ(body, QByteArray("data: one\n\ndata: two\n\n"));
    ASSERT_EQ(server.requests("/v1/stream").size(), 1);
    const testsupport::HttpRequest recorded = server.requests().first();
    EXPECT_EQ(recorded.method, QByteArray("POST"));
    EXPECT_EQ(recorded.query.queryItemValue("x"), QStringLiteral("1"));
    EXPECT_EQ(recorded.header("content-type"), QByteArray("application/json"));
    EXPECT_EQ(recorded.body, QByteArray(R"({"a":1})"));

    const auto [missingStatus, missingBody] = runTask(post(&network, server.url("/nowhere"), {}));
    EXPECT_EQ(missingStatus, 404);
}

TEST(LoopbackHttpServer, ACutBodyEndsTheReplyWithAnError)
{
    LoopbackHttpServer server;
    server.route("POST", "/cut-body", [](const testsupport::HttpRequest&, std::shared_ptr<HttpResponder> responder) {
        // Promises 100 bytes but sends the 7 of "partial" before the connection is dropped, so the
        // client can tell that the body is incomplete.
        responder->sendRaw("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\npartial");
        responder->abort();
    });
    QNetworkAccessManager network;
    // The coroutine reaches its captures through this closure, so the closure is a named local
    // that outlives the run.
    auto request = [&]() -> QCoro::Task<QNetworkReply::NetworkError> {
        std::unique_ptr<QNetworkReply> reply(co_await network.post(QNetworkRequest(server.url("/cut-body")), QByteArray()));
        co_return reply->error();
    };
    EXPECT_NE(runTask(request()), QNetworkReply::NoError);
}
