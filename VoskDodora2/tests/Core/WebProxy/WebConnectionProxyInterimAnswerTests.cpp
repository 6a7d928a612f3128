// Interim answers (1xx) pass on before a request's final answer, but no more
// of them than a server would send, and no faster than the client reads
// them: endless ones end the request instead of filling the proxy's memory.

#include "Core/WebProxy/WebConnectionProxy.h"

#include "LoopbackHttpServer.h"
#include "ProxyExchange.h"

#include <QTcpServer>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace vosk;
using namespace proxytests;
using testsupport::HttpResponder;

namespace {

constexpr qint64 interimMebibyte = 1024 * 1024;
// An interim answer in its shortest form, a status line and the empty line after it: 25 bytes, so
// 10,000 of them come to 250,000.
const QByteArray continueHead = "HTTP/1.1 100 Continue\r\n\r\n";

QByteArray interimHeads(int count)
{
    return continueHead.repeated(count);
}

struct InterimCountCase {
    const char* name;
    // How many interim heads the server sends ahead of its final answer.
    int interimAnswers;
    // Whether the final answer must reach the client; if not, the request has to end with a
    // recorded failure.
    bool isRelayed;
};

class WebConnectionProxyInterimCount : public ::testing::TestWithParam<InterimCountCase> {};

// The server sends the interim heads and the final answer in one go, so the proxy has to find
// where each head ends within the bytes it reads and count them one by one.
TEST_P(WebConnectionProxyInterimCount, RelaysTheFinalAnswerOnlyAfterNoMoreInterimAnswersThanTheLimit)
{
    WebConnectionProxy proxy(standInPolicy());
    ASSERT_TRUE(proxy.start());
    testsupport::LoopbackHttpServer server;
    server.setFallback([](const testsupport::HttpRequest&, std::shared_ptr<HttpResponder> responder) {
        responder->sendRaw(interimHeads(GetParam().interimAnswers) + "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nfinal");
    });

    const ProxiedAnswer answer = exchange(proxy.port(), plainRequest("GET", server.url("/interim")));

    ASSERT_TRUE(answer.closed);
    // Read from the defaults, which the proxy also runs with here, as it was given no limits of
    // its own.
    const int limit = WebProxyLimits{}.interimAnswers;
    if (GetParam().isRelayed) {
        // Each interim answer must arrive, none merged or dropped, with the final one behind them.
        EXPECT_EQ(answer.bytes.count(continueHead), GetParam().interimAnswers);
        EXPECT_TRUE(answer.bytes.endsWith("\r\n\r\nfinal")) << answer.bytes.constData();
        EXPECT_FALSE(proxy.failureFor(server.url("/interim")));
        return;
    }
    // The client gets exactly as many interim heads as the limit allows and then nothing, not even
    // an error status. With one head too many, the last one and the final answer behind it are
    // both held back.
    EXPECT_EQ(answer.bytes, interimHeads(limit));
    const std::optional<WebConnectionProxy::Failure> failure = proxy.failureFor(server.url("/interim"));
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->engineError, "ERR_RESPONSE_HEADERS_TOO_BIG");
}

// The middle cases are computed from the default limit, so they stay on either side of it when it
// changes. "Endless" counts on that limit being below 10,000.
INSTANTIATE_TEST_SUITE_P(Counts, WebConnectionProxyInterimCount,
                         ::testing::Values(InterimCountCase{"One", 1, true},
                                           InterimCountCase{"AtTheLimit", WebProxyLimits{}.interimAnswers, true},
                                           InterimCountCase{"PastTheLimit", WebProxyLimits{}.interimAnswers + 1, false},
                                           InterimCountCase{"Endless", 10'000, false}),
                         [](const ::testing::TestParamInfo<InterimCountCase>& info) { return std::string(info.param.name); });

// Answers every request with interim heads of a few mebibytes each, up to
// the proxy's count, as fast as the connection takes them, and never with a
// final answer; counts the bytes the connection took.
class LargeInterimAnswerServer {
public:
    // The test sets the proxy's head limit to this same size, so each head is as large as a head
    // may be and still has to be accepted.
    static constexpr qsizetype headSize = 8 * interimMebibyte;

    explicit LargeInterimAnswerServer(int heads)
        : m_heads(heads)
        , m_head(earlyHintsOfSize(headSize))
    {
        // Thrown because gtest's ASSERT macros cannot be used in a constructor.
        if (!m_server.listen(publicStandIn))
            throw std::runtime_error("the interim answer server could not listen");
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                answer(socket);
        });
    }

    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.2:%1/interim").arg(m_server.serverPort())); }
    // Counts what the sockets reported as written, not what the proxy read, so it includes bytes
    // still in the system's buffers.
    qint64 bytesTaken() const { return m_taken; }
    // The cast keeps the product out of int: 256 heads of 8 MiB would already be 2,147,483,648,
    // one more than a 32-bit int holds.
    qint64 bytesInAll() const { return m_heads * qint64(m_head.size()); }

private:
    // Pads the field so that the whole head has the size asked for: the start takes 32 bytes and
    // the end 4, which leaves 8,388,572 letters for 8 MiB.
    static QByteArray earlyHintsOfSize(qsizetype size)
    {
        const QByteArray start = "HTTP/1.1 103 Early Hints\r\nLink: ";
        const QByteArray end = "\r\n\r\n";
        return start + QByteArray(size - start.size() - end.size(), 'l') + end;
    }

    // The first bytes of a request start the writing, and from then on each bytesWritten asks for
    // more. When the other side stops reading, that signal stops coming and the server stands
    // still by itself.
    void answer(QTcpSocket* socket)
    {
        QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [this, socket](qint64 bytes) {
            m_taken += bytes;
            writeMore(socket);
        });
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            socket->readAll();
            writeMore(socket);
        });
    }

    // Tops the socket up in pieces of 64 KiB while less than 256 KiB wait in it. QTcpSocket
    // buffers writes without a limit by default, so writing everything at once would fill this
    // process's memory.
    void writeMore(QTcpSocket* socket)
    {
        constexpr qsizetype piece = 64 * 1024;
        while (socket->bytesToWrite() < 4 * piece && m_queued < bytesInAll()) {
            // The position within the current head. The same head is sent over and over: at 8 MiB
            // queued the remainder is 0 and the next one begins.
            const qsizetype inHead = qsizetype(m_queued % m_head.size());
            const qsizetype size = std::min(piece, m_head.size() - inHead);
            socket->write(m_head.constData() + inHead, size);
            m_queued += size;
        }
    }

    QTcpServer m_server;
    int m_heads;
    QByteArray m_head;
    // Handed to the socket so far, which runs ahead of m_taken by what the socket still holds.
    // Both counts belong to the server and not to a connection, so it serves one client per test.
    qint64 m_queued = 0;
    qint64 m_taken = 0;
};

TEST(WebConnectionProxyInterimBackpressure, InterimAnswersToAClientThatDoesNotReadHoldTheirServerBack)
{
    WebProxyLimits limits;
    limits.headBytes = LargeInterimAnswerServer::headSize;
    WebConnectionProxy proxy(standInPolicy(), limits);
    ASSERT_TRUE(proxy.start());
    LargeInterimAnswerServer server(limits.interimAnswers);

    // Nothing below reads from this client, so the answers pile up on the way to it until its
    // connection takes no more.
    ProxyClient idle(proxy.port(), 16 * 1024);
    ASSERT_TRUE(idle.send(plainRequest("GET", server.url())));
    // More than one head must have left the server before the count is watched. Otherwise a count
    // still at zero could pass for a settled one.
    ASSERT_TRUE(testsupport::waitUntil([&] { return server.bytesTaken() > LargeInterimAnswerServer::headSize; }));

    // Settled: the count stood still for a hundred looks in a row.
    qint64 lastCount = -1;
    // Starts from a last count of -1, which no real count equals, so the first look is never taken
    // as unchanged.
    int unchangedLooks = 0;
    ASSERT_TRUE(testsupport::waitUntil([&] {
        const qint64 count = server.bytesTaken();
        // Any progress starts the run again. The wait also ends once all bytes are taken, so a
        // proxy that holds nothing back fails at the comparison below and not by running out of
        // time.
        unchangedLooks = count == lastCount ? unchangedLooks + 1 : 0;
        lastCount = count;
        return unchangedLooks >= 100 || count >= server.bytesInAll();
    }));
    // Half leaves ample room for what the proxy and the system's buffers hold on the way, whose
    // exact size depends on the platform.
    EXPECT_LT(server.bytesTaken(), server.bytesInAll() / 2);
    // Holding the server back must not cost the client its connection.
    EXPECT_EQ(idle.socket().state(), QAbstractSocket::ConnectedState);
}

} // namespace
