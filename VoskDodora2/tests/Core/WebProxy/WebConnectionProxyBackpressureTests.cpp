// A client that does not read holds its server back through the proxy,
// which buffers a bounded amount, and slows no other connection.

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

// A server offers far more than anyone reads, and the bytes its socket hands on show how much the
// proxy lets through. The test opens a client that it never reads from, checks that another
// exchange passes meanwhile, then waits for the server's count to stand still and bounds it. All
// of it is driven by Qt signals, so the counts move only while events are processed.
constexpr qint64 mebibyte = 1024 * 1024;

// Answers every request with a 512 MiB body, written as fast as the
// connection takes it, and counts the bytes the connection took.
class EndlessAnswerServer {
public:
    static constexpr qint64 bodySize = 512 * mebibyte;

    EndlessAnswerServer()
    {
        if (!m_server.listen(publicStandIn))
            throw std::runtime_error("the endless server could not listen");
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                answer(socket);
        });
    }

    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.2:%1/endless").arg(m_server.serverPort())); }
    qint64 bytesTaken() const { return m_taken; }
    // The taken bytes include the head and the queued ones do not, so the two need not end equal.
    bool hasWrittenAll() const { return m_queued >= bodySize && m_taken >= m_queued; }

private:
    void answer(QTcpSocket* socket)
    {
        QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [this, socket](qint64 bytes) {
            m_taken += bytes;
            writeMore(socket);
        });
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            socket->readAll();
            // A request may come in several reads, and only the first may start the answer. The
            // counters belong to the server, not to a socket, so it serves one answer in its
            // lifetime.
            if (m_queued > 0)
                return;
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(bodySize) + "\r\n\r\n");
            writeMore(socket);
        });
    }

    // Called again whenever bytes leave, this tops the socket up to about 256 KiB. QTcpSocket
    // buffers without a limit of its own, so writing the whole body at once would put 512 MiB in
    // memory. The body is exactly 8192 pieces, which matches the announced length.
    void writeMore(QTcpSocket* socket)
    {
        static const QByteArray piece(64 * 1024, 'e');
        while (socket->bytesToWrite() < 4 * piece.size() && m_queued < bodySize) {
            socket->write(piece);
            m_queued += piece.size();
        }
    }

    QTcpServer m_server;
    qint64 m_queued = 0;
    qint64 m_taken = 0;
};

TEST(WebConnectionProxyBackpressure, AClientThatDoesNotReadHoldsItsServerBackAndSlowsNoOther)
{
    WebConnectionProxy proxy(standInPolicy());
    ASSERT_TRUE(proxy.start());
    EndlessAnswerServer endless;
    testsupport::LoopbackHttpServer other(std::make_unique<QTcpServer>(), publicStandIn);
    other.setFallback([](const testsupport::HttpRequest&, std::shared_ptr<HttpResponder> responder) { responder->respond(200, "relayed"); });

    ProxyClient idle(proxy.port(), 16 * 1024);
    ASSERT_TRUE(idle.send(plainRequest("GET", endless.url())));
    // Makes sure the large answer is flowing before the other request is sent beside it.
    ASSERT_TRUE(testsupport::waitUntil([&] { return endless.bytesTaken() > mebibyte; }));

    EXPECT_EQ(exchange(proxy.port(), plainRequest("GET", other.url("/other"))).body(), "relayed");

    // Settled: the count stood still for a hundred looks in a row.
    qint64 lastCount = -1;
    int unchangedLooks = 0;
    // The first look never matches -1, and any change starts the count anew. A proxy that holds
    // nothing back ends the wait through hasWrittenAll and then fails the bound below.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        const qint64 count = endless.bytesTaken();
        unchangedLooks = count == lastCount ? unchangedLooks + 1 : 0;
        lastCount = count;
        return unchangedLooks >= 100 || endless.hasWrittenAll();
    }));
    // Loose on purpose, since the count also covers what the kernel's socket buffers took, yet
    // only an eighth of the body.
    EXPECT_LT(endless.bytesTaken(), 64 * mebibyte);
}

} // namespace
