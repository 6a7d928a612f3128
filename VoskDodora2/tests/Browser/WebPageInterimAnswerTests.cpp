// A page whose requests a server answers with endless interim heads (100
// Continue) grows neither the application's memory nor the time another
// page waits: the proxy passes a few of them, no faster than the engine
// reads them, and then ends the request.

#include "BrowserPage.h"
#include "BrowserTestNames.h"

#include "RunTask.h"

#include <QFile>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using namespace vosk;
using vosk::testing::BrowserPage;
using vosk::testing::ScopedConnectionPolicy;

namespace {

const QHostAddress interimStandInPublic(QStringLiteral("127.0.0.2"));
constexpr int interimFetches = 4;
constexpr qint64 interimMebibyte = 1024 * 1024;
constexpr qint64 memoryBound = 64 * interimMebibyte;
// Far more than the proxy's limits let through: what a proxy without them
// would have taken from the server, and held, by then.
constexpr qint64 endlessInterimBytes = 256 * interimMebibyte;

bool isPublicOrInterimStandIn(const QHostAddress& address)
{
    return address == interimStandInPublic || duzudevi::WebAddressPolicy::publicOnly().mayConnectTo(address);
}

duzudevi::WebAddressPolicy interimStandInNames()
{
    const QHash<QString, QList<QHostAddress>> names{{QStringLiteral("public.test"), {interimStandInPublic}},
                                                    {QStringLiteral("interim.test"), {interimStandInPublic}}};
    return duzudevi::WebAddressPolicy{vosk::testing::namesUnderDotTest(names), &isPublicOrInterimStandIn};
}

// This process's resident memory, from the kernel's account of it.
qint64 residentBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        throw std::runtime_error("/proc/self/status could not be read");
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
    }
    throw std::runtime_error("/proc/self/status has no VmRSS line");
}

// Answers every request with 100 Continue heads, as fast as the connection
// takes them, and never with a final answer.
class EndlessContinueServer {
public:
    EndlessContinueServer()
    {
        if (!m_server.listen(interimStandInPublic))
            throw std::runtime_error("the endless interim server could not listen");
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                answer(socket);
        });
    }

    quint16 port() const { return m_server.serverPort(); }
    int connections() const { return m_connections; }
    int openConnections() const { return m_openConnections; }
    qint64 bytesTaken() const { return m_taken; }

private:
    void answer(QTcpSocket* socket)
    {
        ++m_connections;
        ++m_openConnections;
        QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [this, socket](qint64 bytes) {
            m_taken += bytes;
            writeMore(socket);
        });
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            socket->readAll();
            writeMore(socket);
        });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
            --m_openConnections;
            socket->deleteLater();
        });
    }

    void writeMore(QTcpSocket* socket)
    {
        static const QByteArray piece = QByteArray("HTTP/1.1 100 Continue\r\n\r\n").repeated(2048);
        while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < 4 * piece.size()
               && m_taken < endlessInterimBytes)
            socket->write(piece);
    }

    QTcpServer m_server;
    int m_connections = 0;
    int m_openConnections = 0;
    qint64 m_taken = 0;
};

void serveInterimPage(testsupport::LoopbackHttpServer& server, const QString& path, const QByteArray& html)
{
    server.route("GET", path, [html](const testsupport::HttpRequest&, std::shared_ptr<testsupport::HttpResponder> responder) {
        responder->respond(200, html, {{"Content-Type", "text/html; charset=utf-8"}});
    });
}

QByteArray pageOfInterimFetches(quint16 port)
{
    QByteArray script = "<title>interim</title><script>";
    for (int index = 0; index < interimFetches; ++index) {
        const QString url = QStringLiteral("http://interim.test:%1/endless-%2").arg(port).arg(index);
        script += "fetch('" + url.toUtf8() + "', {mode: 'no-cors'}).catch(() => {});";
    }
    return script + "</script>";
}

TEST(WebPageInterimAnswers, EndlessInterimHeadsGrowNoMemoryAndHoldUpNoHeldPage)
{
    const ScopedConnectionPolicy names(interimStandInNames());
    EndlessContinueServer endless;
    testsupport::LoopbackHttpServer site(std::make_unique<QTcpServer>(), interimStandInPublic);
    serveInterimPage(site, QStringLiteral("/"), "<title>start</title>");
    serveInterimPage(site, QStringLiteral("/next"), "<title>next</title>");
    serveInterimPage(site, QStringLiteral("/interim"), pageOfInterimFetches(endless.port()));
    auto at = [&site](const QString& path) {
        QUrl url = site.url(path);
        url.setHost(QStringLiteral("public.test"));
        return url;
    };
    BrowserPage held(interimStandInNames());
    held.open(at(QStringLiteral("/")));
    held.session->setHeldByAgent(true);
    BrowserPage interim(interimStandInNames());
    interim.open(at(QStringLiteral("/")));
    const qint64 residentAtStart = residentBytes();

    interim.open(at(QStringLiteral("/interim")));
    // Every fetch was answered, and each connection has ended; or (without
    // the proxy's limits) memory grew past the bound, or the server wrote
    // far more than the limits let through.
    const auto grown = [&] { return residentBytes() - residentAtStart; };
    ASSERT_TRUE(testsupport::waitUntil([&] {
        return (endless.connections() >= interimFetches && endless.openConnections() == 0)
            || grown() >= memoryBound || endless.bytesTaken() >= endlessInterimBytes;
    })) << endless.connections() << " connections, " << endless.openConnections() << " open";

    EXPECT_LT(grown(), memoryBound) << endless.bytesTaken() << " bytes taken from the server";
    EXPECT_LT(endless.bytesTaken(), endlessInterimBytes);
    held.open(at(QStringLiteral("/next")));
    EXPECT_EQ(held.session->title(), "next");
}

} // namespace
