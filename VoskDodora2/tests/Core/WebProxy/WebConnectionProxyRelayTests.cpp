// What the browser's proxy relays: plain requests and their answers, however
// the answer's body is framed, and tunnels both ways.

#include "Core/WebProxy/WebConnectionProxy.h"

#include "EchoServer.h"
#include "LoopbackHttpServer.h"
#include "ProxyExchange.h"

#include <gtest/gtest.h>

#include <functional>

using namespace vosk;
using namespace proxytests;
using testsupport::HttpResponder;

namespace {

// Drives a started proxy from both ends: a client socket sends it request bytes, a loopback or
// echo server plays the far side, and the checks compare what the client received with what the
// server recorded. SetUp starts the proxy with a fatal assertion, so when that fails the test's
// body does not run. GoogleTest builds a new fixture for each test, so the recorded requests are
// that test's alone. The framing tests reuse the fixture once per case, while the address test
// builds its own proxy, since it needs a policy with a name of two addresses.
class WebConnectionProxyRelay : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(proxy.start()); }

    WebConnectionProxy proxy{standInPolicy()};
    testsupport::LoopbackHttpServer server;
};

TEST_F(WebConnectionProxyRelay, RelaysARequestInOriginFormWithoutTheFieldsOfTheClientsConnection)
{
    server.route("GET", "/hello", [](const testsupport::HttpRequest&, std::shared_ptr<HttpResponder> responder) {
        // Connection names X-Hop, which ties that field to this one connection. It must stop at
        // the proxy along with Keep-Alive, while X-Answer goes through.
        responder->respond(201, "hi there",
                           {{"X-Answer", "yes"}, {"Connection", "keep-alive, X-Hop"}, {"X-Hop", "1"}, {"Keep-Alive", "timeout=5"}});
    });

    const ProxiedAnswer answer = exchange(
        proxy.port(), plainRequest("GET", server.url("/hello?q=a%20b"), "Connection: X-Client\r\nX-Client: 1\r\nProxy-Authorization: secret\r\n"));

    ASSERT_TRUE(answer.closed);
    EXPECT_EQ(answer.status(), 201);
    EXPECT_EQ(answer.body(), "hi there");
    EXPECT_TRUE(answer.hasHeadLine("X-Answer: yes"));
    EXPECT_TRUE(answer.hasHeadLine("Connection: close"));
    EXPECT_TRUE(answer.hasHeadLine("Proxy-Connection: close"));
    // Searching the whole head also catches X-Hop left behind in a Connection value, not only the
    // field itself.
    EXPECT_FALSE(answer.head().contains("X-Hop"));
    EXPECT_FALSE(answer.head().contains("Keep-Alive"));

    const QList<testsupport::HttpRequest> requests = server.requests();
    // Fatal, because first() below needs a list that is not empty.
    ASSERT_EQ(requests.size(), 1);
    const testsupport::HttpRequest& request = requests.first();
    EXPECT_EQ(request.target, "/hello?q=a%20b");
    EXPECT_EQ(request.header("connection"), "close");
    EXPECT_EQ(request.header("user-agent"), "proxy-tests");
    for (const QByteArray& dropped : {"proxy-connection", "proxy-authorization", "x-client"})
        EXPECT_TRUE(request.header(dropped).isEmpty()) << dropped.constData();
    EXPECT_FALSE(proxy.failureFor(server.url("/hello?q=a%20b")));
}

TEST_F(WebConnectionProxyRelay, RelaysARequestBodyThatFollowsItsHead)
{
    server.route("POST", "/upload", [](const testsupport::HttpRequest& request, std::shared_ptr<HttpResponder> responder) {
        responder->respond(200, QByteArray::number(request.body.size()));
    });
    const QByteArray body(300 * 1024, 'b');

    ProxyClient client(proxy.port());
    ASSERT_TRUE(client.send(askingToClose(plainRequest("POST", server.url("/upload"),
                                                       "Content-Length: " + QByteArray::number(body.size()) + "\r\n"))
                            + body.first(1000)));
    // Lets the head and the first 1000 bytes leave before the other 306200 are written, so the
    // body comes in two writes: one part behind the head, the rest on its own.
    ASSERT_TRUE(testsupport::waitUntil([&] { return client.socket().bytesToWrite() == 0; }));
    client.socket().write(body.sliced(1000));
    const ProxiedAnswer answer = client.readToEnd();

    EXPECT_EQ(answer.body(), QByteArray::number(body.size()));
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests().first().body, body);
}

struct FramingCase {
    // Becomes the end of the test's name, so GoogleTest needs it unique and made of letters and
    // digits.
    const char* name;
    QByteArray method;
    // Answers and leaves the connection open, unless the answer ends at the close.
    std::function<void(HttpResponder&)> answer;
    QByteArray expectedBody; // as it goes to the client, framing and all
};

// Takes WithParamInterface rather than TestWithParam, which would bring in a second
// ::testing::Test base beside the fixture's.
class WebConnectionProxyFraming : public WebConnectionProxyRelay, public ::testing::WithParamInterface<FramingCase> {};

TEST_P(WebConnectionProxyFraming, EndsTheClientsConnectionWhereTheAnswerEnds)
{
    server.setFallback([](const testsupport::HttpRequest&, std::shared_ptr<HttpResponder> responder) { GetParam().answer(*responder); });

    const ProxiedAnswer answer = exchange(proxy.port(), plainRequest(GetParam().method, server.url("/framed")));

    // The point of the test: where the server leaves its connection open, the proxy can only close
    // the client's by finding the answer's end in its framing.
    ASSERT_TRUE(answer.closed);
    EXPECT_EQ(answer.status(), 200) << answer.bytes.constData();
    EXPECT_EQ(answer.body(), GetParam().expectedBody);
}

// The HEAD case announces 99 bytes and sends none, as HTTP allows for that method. A proxy that
// waited for them would never close.
INSTANTIATE_TEST_SUITE_P(
    Answers, WebConnectionProxyFraming,
    ::testing::Values(
        FramingCase{"ContentLength", "GET", [](HttpResponder& responder) { responder.respond(200, "exactly this"); },
                    "exactly this"},
        FramingCase{"Chunked", "GET",
                    [](HttpResponder& responder) {
                        responder.beginStream(200, {{"Trailer", "X-Sum"}});
                        // Both chunks are six bytes, the space in "first " included, hence the two
                        // size lines of 6 in the expected body.
                        responder.sendChunk("first ");
                        responder.sendChunk("second");
                        // The blank line after X-Sum ends the body, not the zero chunk, so
                        // stopping at the zero would lose the trailer.
                        responder.sendRaw("0\r\nX-Sum: 2\r\n\r\n");
                    },
                    "6\r\nfirst \r\n6\r\nsecond\r\n0\r\nX-Sum: 2\r\n\r\n"},
        FramingCase{"UntilTheServerCloses", "GET",
                    [](HttpResponder& responder) {
                        responder.sendRaw("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\nuntil the end");
                        responder.cut();
                    },
                    "until the end"},
        FramingCase{"NoBodyForHead", "HEAD",
                    [](HttpResponder& responder) { responder.sendRaw("HTTP/1.1 200 OK\r\nContent-Length: 99\r\n\r\n"); },
                    ""}),
    [](const ::testing::TestParamInfo<FramingCase>& info) { return std::string(info.param.name); });

TEST_F(WebConnectionProxyRelay, PassesInterimAnswersOnBeforeTheFinalOne)
{
    server.setFallback([](const testsupport::HttpRequest&, std::shared_ptr<HttpResponder> responder) {
        // Both heads go out in one write, so the proxy has to see that the 103 ends at its blank
        // line and that the final answer is still to come.
        responder->sendRaw("HTTP/1.1 103 Early Hints\r\nLink: </a.css>\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
    });

    const ProxiedAnswer answer = exchange(proxy.port(), plainRequest("GET", server.url("/")));

    EXPECT_TRUE(answer.bytes.startsWith("HTTP/1.1 103 Early Hints\r\nLink: </a.css>\r\n\r\nHTTP/1.1 200 OK\r\n"));
    EXPECT_TRUE(answer.bytes.endsWith("\r\n\r\nok"));
}

TEST(WebConnectionProxyAddresses, TriesTheNextOfTheHostsAddressesWhenOneDoesNotAnswer)
{
    testsupport::LoopbackHttpServer standIn(std::make_unique<QTcpServer>(), publicStandIn);
    standIn.setFallback([](const testsupport::HttpRequest&, std::shared_ptr<HttpResponder> responder) { responder->respond(200, "second"); });
    // Nothing listens on 127.0.0.3.
    WebConnectionProxy proxy(
        standInPolicy({{QStringLiteral("two.test"), {QHostAddress(QStringLiteral("127.0.0.3")), publicStandIn}}}));
    ASSERT_TRUE(proxy.start());

    const ProxiedAnswer answer =
        exchange(proxy.port(), plainRequest("GET", QUrl(QStringLiteral("http://two.test:%1/").arg(standIn.port()))));

    EXPECT_EQ(answer.body(), "second");
}

TEST_F(WebConnectionProxyRelay, TunnelsBytesBothWaysIncludingThoseSentWithTheConnect)
{
    EchoServer echo;
    ProxyClient client(proxy.port());

    // "early" follows the head at once, before the tunnel stands, so the proxy must keep these
    // bytes and pass them on after connecting.
    ASSERT_TRUE(client.send(connectRequest(echo.authority()) + "early"));
    ASSERT_TRUE(client.readUntil("HTTP/1.1 200 Connection Established\r\n\r\nearly"));
    client.socket().write("later");
    ASSERT_TRUE(client.readUntil("earlylater"));
    // Compares everything received, so a lost, repeated or added byte fails even though both waits
    // were met.
    EXPECT_EQ(client.received(), "HTTP/1.1 200 Connection Established\r\n\r\nearlylater");
}

} // namespace
