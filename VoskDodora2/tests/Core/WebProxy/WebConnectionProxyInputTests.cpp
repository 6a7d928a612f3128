// What the browser's proxy does with hostile or broken input: requests it
// refuses, heads and connections past its limits, names that never resolve,
// answers that never end.

#include "Core/WebProxy/WebConnectionProxy.h"

#include "ClosedLoopbackPort.h"
#include "LoopbackHttpServer.h"
#include "ProxyExchange.h"

#include "Foundation/HttpError.h"

#include <QCoroTimer>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

using namespace vosk;
using namespace proxytests;
using namespace std::chrono_literals;
using testsupport::HttpResponder;

namespace {

// 307,200 bytes, meant to be more than the proxy takes for a head by default. The tests use it as
// a request field, as a request target and as a field of a server's answer, and they run with
// default limits, so it must stay above them if those are raised.
const QByteArray overTheHeadLimit(300 * 1024, 'a');

// Sleeps an hour, far longer than the tests run, so a lookup handed this task stays pending. The
// empty list after it only gives the coroutine its result type.
QCoro::Task<QList<QHostAddress>> neverAnswer()
{
    co_await QCoro::sleepFor(std::chrono::hours(1));
    co_return QList<QHostAddress>{};
}

// Answers every name but one with the public address: were an address
// written as the host looked up instead of read, it would lead there.
QCoro::Task<QList<QHostAddress>> publicUnlessNowhere(QString host)
{
    // A failed lookup is reported by throwing, not by an empty list; the proxy has to turn this
    // error into a 502 and ERR_NAME_NOT_RESOLVED.
    if (host == QStringLiteral("nowhere.test"))
        throw duzudevi::HttpError::transport(QNetworkReply::HostNotFoundError, QStringLiteral("Host nowhere.test not found"));
    co_return QList<QHostAddress>{publicStandIn};
}

// One request and what must come of it. The request and the URL are kept as templates because the
// ports are not known until the fixture's servers listen.
struct InputCase {
    const char* name;
    bool isHeld; // by a page that is not on this computer
    // "{public}" stands for the public server's port, "{proxy}" for the proxy's, "{closed}" for a closed one.
    QByteArray request;
    // The status the proxy itself answers with, since no case may reach a server.
    int expectedStatus;
    QString expectedFailure; // the engine's error, or empty when the request itself was at fault
    QString failedUrl; // with the same stand-ins
};

class WebConnectionProxyInput : public ::testing::TestWithParam<InputCase> {
protected:
    // Takes the text by value because replace() edits in place. The test calls it after
    // proxy.start(), as "{proxy}" needs the port the proxy listens on.
    QByteArray filledIn(QByteArray text) const
    {
        return text.replace("{public}", QByteArray::number(standIn.port()))
            .replace("{proxy}", QByteArray::number(proxy.port()))
            .replace("{closed}", QByteArray::number(nothingListens.number()));
    }

    WebConnectionProxy proxy{duzudevi::WebAddressPolicy{&publicUnlessNowhere, standInPolicy().mayConnectTo}};
    testsupport::LoopbackHttpServer standIn{std::make_unique<QTcpServer>(), publicStandIn};
    // On the "public" address.
    testsupport::ClosedLoopbackPort nothingListens{publicStandIn};
};

TEST_P(WebConnectionProxyInput, RefusesWithoutReachingAnyServer)
{
    const InputCase& input = GetParam();
    ASSERT_TRUE(proxy.start());
    // The hold has to begin before the request goes out, for the request to be judged under it.
    // The two cases aimed at the proxy's own port run without a hold: that port is refused at all
    // times.
    if (input.isHeld)
        proxy.beginHold(false);

    const ProxiedAnswer answer = exchange(proxy.port(), filledIn(input.request));

    EXPECT_TRUE(answer.closed);
    EXPECT_EQ(answer.status(), input.expectedStatus) << answer.bytes.left(200).constData();
    // The status alone would not prove this: a request could reach the server and still be
    // answered with an error.
    EXPECT_TRUE(standIn.requests().isEmpty());
    // Goes through Latin-1 and back so that the URL gets its ports from the same filledIn() as the
    // request.
    const std::optional<WebConnectionProxy::Failure> failure =
        proxy.failureFor(QUrl(QString::fromLatin1(filledIn(input.failedUrl.toLatin1()))));
    // The cases with 400, 414 and 431 leave the error empty: the proxy answers them but records no
    // failure for the URL they named.
    if (input.expectedFailure.isEmpty()) {
        EXPECT_FALSE(failure);
    } else {
        // Stops the test here, since the next line reads through the optional.
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->engineError, input.expectedFailure);
    }
}

const QString blocked = QStringLiteral("ERR_BLOCKED_BY_CLIENT");

INSTANTIATE_TEST_SUITE_P(
    Requests, WebConnectionProxyInput,
    ::testing::Values(
        InputCase{"NameThatDoesNotResolve", false, "GET http://nowhere.test/ HTTP/1.1\r\n\r\n", 502,
                  QStringLiteral("ERR_NAME_NOT_RESOLVED"), QStringLiteral("http://nowhere.test/")},
        InputCase{"NothingListens", false, "CONNECT 127.0.0.2:{closed} HTTP/1.1\r\n\r\n", 502,
                  QStringLiteral("ERR_CONNECTION_REFUSED"), QStringLiteral("https://127.0.0.2:{closed}/")},
        InputCase{"DottedLoopback", true, "CONNECT 127.0.0.1:443 HTTP/1.1\r\n\r\n", 403, blocked,
                  QStringLiteral("https://127.0.0.1/")},
        InputCase{"DottedLoopbackForAWebSocket", true, "CONNECT 127.0.0.1:80 HTTP/1.1\r\n\r\n", 403, blocked,
                  QStringLiteral("ws://127.0.0.1/socket")},
        InputCase{"BracketedIPv6Loopback", true, "CONNECT [::1]:443 HTTP/1.1\r\n\r\n", 403, blocked,
                  QStringLiteral("https://[::1]/")},
        InputCase{"IPv4MappedLoopback", true, "CONNECT [::ffff:127.0.0.1]:443 HTTP/1.1\r\n\r\n", 403, blocked,
                  QStringLiteral("wss://[::ffff:127.0.0.1]/")},
        InputCase{"DecimalLoopback", true, "GET http://2130706433:{public}/a HTTP/1.1\r\n\r\n", 403, blocked,
                  QStringLiteral("http://2130706433:{public}/a")},
        InputCase{"HexadecimalLoopback", true, "GET http://0x7f000001:{public}/ HTTP/1.1\r\n\r\n", 403, blocked,
                  QStringLiteral("http://0x7f000001:{public}/")},
        InputCase{"ShortLoopback", true, "GET http://127.1:{public}/ HTTP/1.1\r\n\r\n", 403, blocked,
                  QStringLiteral("http://127.1:{public}/")},
        InputCase{"OctalLoopback", true, "CONNECT 0177.0.0.1:{public} HTTP/1.1\r\n\r\n", 403, blocked,
                  QStringLiteral("https://0177.0.0.1:{public}/")},
        InputCase{"TheProxyItself", false, "CONNECT 127.0.0.1:{proxy} HTTP/1.1\r\n\r\n", 403, blocked,
                  QStringLiteral("https://127.0.0.1:{proxy}/")},
        InputCase{"TheProxyByAnyAddress", false, "GET http://0.0.0.0:{proxy}/ HTTP/1.1\r\n\r\n", 403, blocked,
                  QStringLiteral("http://0.0.0.0:{proxy}/")},
        InputCase{"OriginForm", false, "GET / HTTP/1.1\r\nHost: 127.0.0.2\r\n\r\n", 400, {}, QStringLiteral("http://127.0.0.2/")},
        InputCase{"AnotherScheme", false, "GET https://127.0.0.2:{public}/ HTTP/1.1\r\n\r\n", 400, {},
                  QStringLiteral("https://127.0.0.2:{public}/")},
        InputCase{"CredentialsInTheAddress", false, "GET http://user:pw@127.0.0.2:{public}/ HTTP/1.1\r\n\r\n", 400, {},
                  QStringLiteral("http://127.0.0.2:{public}/")},
        InputCase{"TunnelWithoutAPort", false, "CONNECT 127.0.0.2 HTTP/1.1\r\n\r\n", 400, {}, QStringLiteral("https://127.0.0.2/")},
        InputCase{"FoldedField", false, "GET http://127.0.0.2:{public}/ HTTP/1.1\r\nX-A: a\r\n b\r\n\r\n", 400, {},
                  QStringLiteral("http://127.0.0.2:{public}/")},
        InputCase{"BodyInAnotherCoding", false,
                  "POST http://127.0.0.2:{public}/ HTTP/1.1\r\nTransfer-Encoding: gzip, chunked\r\n\r\n0\r\n\r\n", 400, {},
                  QStringLiteral("http://127.0.0.2:{public}/")},
        InputCase{"BodyLengthBesideChunks", false,
                  "POST http://127.0.0.2:{public}/ HTTP/1.1\r\nTransfer-Encoding: chunked\r\nContent-Length: 5\r\n\r\n0\r\n\r\n",
                  400, {}, QStringLiteral("http://127.0.0.2:{public}/")},
        InputCase{"BodyLengthThatIsNoNumber", false,
                  "POST http://127.0.0.2:{public}/ HTTP/1.1\r\nContent-Length: +5\r\n\r\nhello", 400, {},
                  QStringLiteral("http://127.0.0.2:{public}/")},
        InputCase{"TwoBodyLengths", false,
                  "POST http://127.0.0.2:{public}/ HTTP/1.1\r\nContent-Length: 5\r\nContent-Length: 6\r\n\r\nhello!", 400,
                  {}, QStringLiteral("http://127.0.0.2:{public}/")},
        InputCase{"HeadOverTheLimit", false, "GET http://127.0.0.2:{public}/ HTTP/1.1\r\nX-Big: " + overTheHeadLimit + "\r\n\r\n",
                  431, {}, QStringLiteral("http://127.0.0.2:{public}/")},
        InputCase{"RequestLineOverTheLimit", false, "GET http://127.0.0.2:{public}/" + overTheHeadLimit + " HTTP/1.1\r\n\r\n",
                  414, {}, QStringLiteral("http://127.0.0.2:{public}/")}),
    [](const ::testing::TestParamInfo<InputCase>& info) { return std::string(info.param.name); });

// Covers a client that starts a head and then falls silent. The connection is closed without a
// status, unlike a head that is too large, which is answered with 431.
TEST(WebConnectionProxyLimits, ClosesAConnectionWhoseHeadDoesNotEndInTime)
{
    WebProxyLimits limits;
    // Short enough to keep the test quick; the client sends all it has at once, so the wait runs
    // out only because nothing follows.
    limits.headWait = 200ms;
    WebConnectionProxy proxy(standInPolicy(), limits);
    ASSERT_TRUE(proxy.start());
    testsupport::LoopbackHttpServer standIn(std::make_unique<QTcpServer>(), publicStandIn);

    ProxyClient client(proxy.port());
    // The fields are well formed, but the empty line that ends a head is left out, so the proxy
    // has no whole request to act on.
    ASSERT_TRUE(client.send("GET " + standIn.url().toEncoded() + " HTTP/1.1\r\nHost: x\r\n"));
    const ProxiedAnswer answer = client.readToEnd();

    EXPECT_TRUE(answer.closed);
    EXPECT_TRUE(answer.bytes.isEmpty());
    EXPECT_TRUE(standIn.requests().isEmpty());
}

// Every connection of the pool has sent its whole head: none is closed for a
// newcomer of the pool, whose request the proxy refuses as soon as its head
// names the pool.
TEST(WebConnectionProxyLimits, RefusesARequestPastItsPoolsLimitWhenNoHeadIsUnfinished)
{
    WebProxyLimits limits;
    // A single place, so the waiting client alone fills the pool.
    limits.connections = 1;
    WebConnectionProxy proxy(standInPolicy(), limits);
    ASSERT_TRUE(proxy.start());
    // Declared before standIn, whose handler captures it by reference, so that it outlives the
    // handler.
    std::shared_ptr<HttpResponder> slowAnswer;
    testsupport::LoopbackHttpServer standIn(std::make_unique<QTcpServer>(), publicStandIn);
    // Keeps the responder instead of answering, which leaves the first request open for as long as
    // the test wants.
    standIn.setFallback([&](const testsupport::HttpRequest&, std::shared_ptr<HttpResponder> responder) {
        slowAnswer = std::move(responder);
    });
    ProxyClient waiting(proxy.port());
    // Asks for the connection to be closed because readToEnd() below waits for its end, and a kept
    // connection would stay open after the answer.
    ASSERT_TRUE(waiting.send(askingToClose(plainRequest("GET", standIn.url("/slow")))));
    // Once the server holds the request, the proxy must have read its head to the end. Without
    // this wait the second client could arrive while the first head is still unfinished, which is
    // a different case.
    ASSERT_TRUE(testsupport::waitUntil([&] { return slowAnswer != nullptr; }));

    const ProxiedAnswer refused = exchange(proxy.port(), plainRequest("GET", standIn.url("/refused")));
    // Answered only after the refusal, so the first connection keeps its place throughout the
    // second client's exchange and is shown to be unharmed by it.
    slowAnswer->respond(200, "answered");
    const ProxiedAnswer answered = waiting.readToEnd();

    EXPECT_TRUE(refused.closed);
    EXPECT_EQ(refused.status(), 503);
    EXPECT_EQ(answered.status(), 200);
    EXPECT_EQ(answered.body(), "answered");
    EXPECT_EQ(standIn.requests().size(), 1);
}

// The limit holds for servers too: the client gets a 502 made by the proxy in place of the
// server's 200.
TEST(WebConnectionProxyLimits, RefusesAnAnswerWhoseHeadIsOverTheLimit)
{
    WebConnectionProxy proxy(standInPolicy());
    ASSERT_TRUE(proxy.start());
    testsupport::LoopbackHttpServer standIn(std::make_unique<QTcpServer>(), publicStandIn);
    standIn.setFallback([](const testsupport::HttpRequest&, std::shared_ptr<HttpResponder> responder) {
        responder->sendRaw("HTTP/1.1 200 OK\r\nX-Big: " + overTheHeadLimit + "\r\n\r\n");
    });

    const ProxiedAnswer answer = exchange(proxy.port(), plainRequest("GET", standIn.url("/big")));

    EXPECT_EQ(answer.status(), 502);
    ASSERT_TRUE(proxy.failureFor(standIn.url("/big")));
    EXPECT_EQ(proxy.failureFor(standIn.url("/big"))->engineError, QStringLiteral("ERR_RESPONSE_HEADERS_TOO_BIG"));
}

TEST(WebConnectionProxyLimits, ALookupThatNeverAnswersHoldsUpNoOtherRequest)
{
    // Knows fast.test alone; the resolver is copied out of a policy that is gone after this
    // statement.
    const duzudevi::WebAddressPolicy::Resolver table = standInPolicy({{QStringLiteral("fast.test"), {publicStandIn}}}).resolve;
    // Sends slow.test to the task that stays pending and leaves other names to the table, so both
    // kinds of lookup run in one proxy.
    const duzudevi::WebAddressPolicy fastAndSlow{
        [table](QString host) { return host == QStringLiteral("slow.test") ? neverAnswer() : table(host); },
        standInPolicy().mayConnectTo};
    WebConnectionProxy proxy(fastAndSlow);
    ASSERT_TRUE(proxy.start());
    testsupport::LoopbackHttpServer standIn(std::make_unique<QTcpServer>(), publicStandIn);
    standIn.setFallback([](const testsupport::HttpRequest&, std::shared_ptr<HttpResponder> responder) { responder->respond(200, "fast"); });

    // Sent first and not waited for. Were lookups handled one at a time, the request for fast.test
    // would be stuck behind this one.
    ProxyClient slow(proxy.port());
    ASSERT_TRUE(slow.send(plainRequest("GET", QUrl(QStringLiteral("http://slow.test/")))));
    const ProxiedAnswer fast =
        exchange(proxy.port(), plainRequest("GET", QUrl(QStringLiteral("http://fast.test:%1/").arg(standIn.port()))));

    EXPECT_EQ(fast.body(), "fast");
    // The slow request is still waiting: it was neither refused nor dropped to let the other one
    // through.
    EXPECT_EQ(slow.socket().state(), QAbstractSocket::ConnectedState);
    EXPECT_TRUE(slow.received().isEmpty());
}

// The lookup would last an hour, so the 504 can come only from the proxy's own wait of 200 ms. A
// lookup that fails outright gives 502 instead.
TEST(WebConnectionProxyLimits, ALookupPastItsWaitTimesOut)
{
    WebProxyLimits limits;
    limits.lookupWait = 200ms;
    WebConnectionProxy proxy(duzudevi::WebAddressPolicy{[](QString) { return neverAnswer(); }, standInPolicy().mayConnectTo},
                             limits);
    ASSERT_TRUE(proxy.start());
    const QUrl url(QStringLiteral("https://slow.test/"));

    // The tunnel's port 443 is the default of https, which is why the failure is found under a URL
    // without a port.
    const ProxiedAnswer answer = exchange(proxy.port(), connectRequest("slow.test:443"));

    EXPECT_EQ(answer.status(), 504);
    ASSERT_TRUE(proxy.failureFor(url));
    EXPECT_EQ(proxy.failureFor(url)->engineError, QStringLiteral("ERR_CONNECTION_TIMED_OUT"));
}

} // namespace
