// Whatever way a server frames its answer, its client's next answer begins
// where the proxy ended this one: the head the proxy writes frames the body
// exactly as far as it relays it, or the proxy closes the connection.

#include "Core/WebProxy/WebConnectionProxy.h"

#include "LoopbackHttpServer.h"
#include "ProxyExchange.h"
#include "RunTask.h"
#include "StrictAnswerReader.h"

#include <gtest/gtest.h>

#include <optional>

using namespace vosk;
using namespace proxytests;
using testsupport::HttpResponder;

namespace {

// Each case plays one raw server answer through the proxy and checks that a strict reader finds
// its end exactly where the proxy stopped relaying it. SetUp starts the proxy, connects one client
// and routes /first to the case's bytes and /second to a plain answer. The test reads the first
// answer from offset 0 and, if the connection is still open, sends a second request on it and
// reads on from the first answer's end. A byte too many or too few therefore spoils the second
// answer. Cases without a status expect the opposite: a closed connection and an answer left
// incomplete.
struct ServerAnswerCase {
    const char* name;
    QByteArray answer; // as the server writes it
    bool serverCloses; // after its answer
    // The answer as a strict client reads it; nothing where the proxy must
    // end the connection before its end.
    std::optional<int> status;
    std::optional<QByteArray> body; // any body where not given
};

// Names the case, not its bytes, in a failure's report.
void PrintTo(const ServerAnswerCase& given, std::ostream* out)
{
    *out << given.name;
}

// The next three are joined in the order they stand, as the third is built from the first while
// both are initialised. This head has no empty line, so a case can add fields of its own before
// the one that ends it.
const QByteArray framedOkHead = "HTTP/1.1 200 OK\r\n";
// Starts with a header field and runs to the end of the body, so fields placed before it still
// belong to the head.
const QByteArray framedHelloChunked = "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n";
const QByteArray framedChunkedHead = framedOkHead + "Transfer-Encoding: chunked\r\n\r\n";

// Leave the body out where the proxy answers for itself, as with 502: only the status is then
// compared. Set serverCloses where nothing but the close ends the body, or the reading would stay
// incomplete.
ServerAnswerCase wholeAnswer(const char* name, QByteArray answer, int status, std::optional<QByteArray> body,
                       bool serverCloses = false)
{
    return {name, std::move(answer), serverCloses, status, std::move(body)};
}

// The server cuts the connection after these bytes, and the missing status sends the test down its
// branch for unfinished answers.
ServerAnswerCase answerCutShort(const char* name, QByteArray answer)
{
    return {name, std::move(answer), true, std::nullopt, std::nullopt};
}

class WebConnectionProxyAnswerFraming : public ::testing::TestWithParam<ServerAnswerCase> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(proxy.start());
        // Only now, since the client needs the port of a started proxy; hence the optional.
        client.emplace(proxy.port());
        // The handler captures nothing: GetParam is static and gives the case of the running test.
        server.route("GET", "/first", [](const testsupport::HttpRequest&, std::shared_ptr<HttpResponder> responder) {
            responder->sendRaw(GetParam().answer);
            if (GetParam().serverCloses)
                responder->cut();
        });
        server.route("GET", "/second", [](const testsupport::HttpRequest&, std::shared_ptr<HttpResponder> responder) {
            responder->respond(200, "second");
        });
    }

    static WebProxyLimits limits()
    {
        // A kept connection the client could not tell the end of is never
        // closed for it before the test's hang limit.
        WebProxyLimits limits;
        limits.headWait = 5 * testsupport::hangLimit;
        return limits;
    }

    bool isClosed() { return client->socket().state() == QAbstractSocket::UnconnectedState; }
    std::string received() const { return client->received().toStdString(); }

    // The answer from `at` once it is whole, refused or cut off by the close.
    StrictAnswer awaitAnswer(qsizetype at)
    {
        // Kept outside the wait, whose result is ignored: after a hang the last reading goes back
        // as it is, and the caller's checks fail on it with the bytes received.
        StrictAnswer answer;
        testsupport::waitUntil([&] {
            client->readWhatCame();
            // One look at the state serves both the reading and the end of the wait. The reader
            // must know of the close, because an answer with neither length nor chunks is whole
            // only then.
            const bool closed = isClosed();
            answer = readStrictAnswer(client->received(), at, closed);
            return answer.reading != StrictAnswer::Reading::needsMore || closed;
        });
        return answer;
    }

    WebConnectionProxy proxy{standInPolicy(), limits()};
    testsupport::LoopbackHttpServer server;
    std::optional<ProxyClient> client;
};

TEST_P(WebConnectionProxyAnswerFraming, EndsTheAnswerWhereAStrictClientEndsIt)
{
    const ServerAnswerCase& given = GetParam();
    ASSERT_TRUE(client->send(plainRequest("GET", server.url("/first"))));

    const StrictAnswer first = awaitAnswer(0);

    // Holds for the malformed cases too: the proxy may leave an answer unfinished, but may not
    // pass on bytes that a strict client refuses.
    ASSERT_NE(first.reading, StrictAnswer::Reading::refused) << first.refusal.toStdString() << "\n" << received();
    if (!given.status) {
        EXPECT_TRUE(isClosed());
        // A complete reading here would let the client take a part for the whole. In
        // LengthEndsEarly ten bytes are promised and five come, so the reading must still need
        // more.
        EXPECT_EQ(first.reading, StrictAnswer::Reading::needsMore) << received();
        return;
    }
    ASSERT_EQ(first.reading, StrictAnswer::Reading::complete) << received();
    EXPECT_EQ(first.status, *given.status);
    if (given.body)
        EXPECT_EQ(first.body, *given.body);
    // Closing after a whole answer is allowed, but nothing may follow its end. In
    // NoContentWithALength the server's "hello" would be such a rest.
    if (isClosed()) {
        EXPECT_EQ(first.end, client->received().size()) << received();
        return;
    }
    client->socket().write(plainRequest("GET", server.url("/second")));
    const StrictAnswer second = awaitAnswer(first.end);
    // The close may also arrive only after the second request was written. That is fine as long as
    // no byte came past the first answer; otherwise the second must be whole.
    if (isClosed() && client->received().size() == first.end)
        return;
    ASSERT_EQ(second.reading, StrictAnswer::Reading::complete) << second.refusal.toStdString() << "\n" << received();
    EXPECT_EQ(second.status, 200);
    EXPECT_EQ(second.body, "second");
}

// Chunks win over a length: in LengthBesideChunks, going by the length of 3 would end the body
// after "5\r\n" instead of giving "hello". Where chunked is not the last coding, or the version is
// 1.0, the body runs until the close and the chunk lines are expected as part of it. The generator
// at the end names each test after its case, so names must be unique and hold only letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(
    Answers, WebConnectionProxyAnswerFraming,
    ::testing::Values(
        wholeAnswer("Length", framedOkHead + "Content-Length: 5\r\n\r\nhello", 200, "hello"),
        wholeAnswer("Chunked", framedOkHead + framedHelloChunked, 200, "hello"),
        wholeAnswer("ChunksWithExtensionsAndTrailer", framedChunkedHead + "5;a=\"b c\"\r\nhello\r\n0\r\nX-Sum: 5\r\n\r\n",
                    200, "hello"),
        wholeAnswer("InterimAnswerFirst", "HTTP/1.1 100 Continue\r\n\r\n" + framedOkHead + "Content-Length: 5\r\n\r\nhello",
                    200, "hello"),
        wholeAnswer("LengthBesideChunks", framedOkHead + "Content-Length: 3\r\n" + framedHelloChunked, 200, "hello"),
        wholeAnswer("LengthBesideChunksThatConnectionNames",
                    framedOkHead + "Content-Length: 3\r\nConnection: transfer-encoding\r\n" + framedHelloChunked, 200,
                    "hello"),
        wholeAnswer("LengthThatConnectionNames",
                    framedOkHead + "Connection: Content-Length\r\nContent-Length: 5\r\n\r\nhello", 200, "hello"),
        wholeAnswer("RepeatedLength", framedOkHead + "Content-Length: 5, 5\r\n\r\nhello", 200, "hello"),
        wholeAnswer("ControlByteAmongTheCodings",
                    framedOkHead + "Content-Length: 5\r\nTransfer-Encoding: gzip,\vchunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n",
                    502, std::nullopt),
        wholeAnswer("ResetContentWithALength", "HTTP/1.1 205 Reset Content\r\nContent-Length: 5\r\n\r\nhello", 205, ""),
        wholeAnswer("NoContentWithALength", "HTTP/1.1 204 No Content\r\nContent-Length: 5\r\n\r\nhello", 204, ""),
        wholeAnswer("UntilTheServerCloses", framedOkHead + "\r\nhello", 200, "hello", true),
        wholeAnswer("ChunkedNotLast", framedOkHead + "Transfer-Encoding: chunked, gzip\r\n\r\n5\r\nhello\r\n0\r\n\r\n",
                    200, "5\r\nhello\r\n0\r\n\r\n", true),
        wholeAnswer("OlderVersionWithChunks", "HTTP/1.0 200 OK\r\n" + framedHelloChunked, 200, "5\r\nhello\r\n0\r\n\r\n",
                    true),
        // A version that is neither: how its reader ends a body is nobody's guess.
        wholeAnswer("LaterVersionWithChunks", "HTTP/1.2 200 OK\r\n" + framedHelloChunked, 502, std::nullopt),
        wholeAnswer("ZeroPaddedChunkSize", framedChunkedHead + "0000000000000005\r\nhello\r\n0\r\n\r\n", 200, "hello"),
        answerCutShort("LengthEndsEarly", framedOkHead + "Content-Length: 10\r\n\r\nhello"),
        answerCutShort("ChunksEndEarly", framedChunkedHead + "5\r\nhel"),
        answerCutShort("BlanksAroundTheChunkSize", framedChunkedHead + " 5 \r\nhello\r\n0\r\n\r\n"),
        answerCutShort("BareCarriageReturnAfterTheChunkSize", framedChunkedHead + "5\r\r\nhello\r\n0\r\n\r\n"),
        answerCutShort("BareLineFeedInTheTrailer", framedChunkedHead + "5\r\nhello\r\n0\r\nX-Sum: 5\n\r\n"),
        answerCutShort("NulInTheTrailer",
                       framedChunkedHead + "5\r\nhello\r\n0\r\nX-Sum: 5" + QByteArray(1, '\0') + "\r\n\r\n")),
    [](const ::testing::TestParamInfo<ServerAnswerCase>& info) { return std::string(info.param.name); });

} // namespace
