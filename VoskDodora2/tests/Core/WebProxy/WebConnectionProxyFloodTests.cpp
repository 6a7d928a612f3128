// A local process that opens many connections to the proxy and trickles
// large request heads it never finishes is held to the proxy's limits: what
// goes past them is closed, and a page's request beside the flood passes.

#include "Core/WebProxy/WebConnectionProxy.h"

#include "LoopbackHttpServer.h"
#include "ProxyExchange.h"

#include <QTcpServer>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

using namespace vosk;
using namespace proxytests;
using testsupport::HttpResponder;

namespace {

constexpr int floodConnections = 200;
constexpr qsizetype floodHeadBytes = 250 * 1024;

// Connections that each send the start of a head, then field after field
// in small pieces, up to floodHeadBytes, and never the empty line that would end it.
class UnfinishedHeadFlood {
public:
    static bool isOpen(const QTcpSocket& socket) { return socket.state() != QAbstractSocket::UnconnectedState; }

    explicit UnfinishedHeadFlood(quint16 proxyPort)
    {
        for (int index = 0; index < floodConnections; ++index) {
            auto socket = std::make_unique<QTcpSocket>();
            socket->connectToHost(QHostAddress::LocalHost, proxyPort);
            m_sockets.push_back(std::move(socket));
            m_sent.push_back(0);
        }
        QObject::connect(&m_trickle, &QTimer::timeout, &m_trickle, [this] { sendPieces(); });
        m_trickle.start(1);
    }

    // Connections the proxy closed.
    int closed() const { return floodConnections - open(); }
    int open() const
    {
        return int(std::count_if(m_sockets.begin(), m_sockets.end(), [](const auto& socket) { return isOpen(*socket); }));
    }
    // What the connections still open have sent.
    qsizetype bytesOfOpen() const
    {
        qsizetype bytes = 0;
        for (std::size_t index = 0; index < m_sockets.size(); ++index)
            bytes += isOpen(*m_sockets[index]) ? m_sent[index] : 0;
        return bytes;
    }
    bool hasSentAll() const
    {
        for (std::size_t index = 0; index < m_sockets.size(); ++index) {
            if (isOpen(*m_sockets[index]) && (m_sent[index] < floodHeadBytes || m_sockets[index]->bytesToWrite() > 0))
                return false;
        }
        return true;
    }

private:
    void sendPieces()
    {
        static const QByteArray field = "X-Padding: " + QByteArray(4000, 'p') + "\r\n";
        for (std::size_t index = 0; index < m_sockets.size(); ++index) {
            QTcpSocket& socket = *m_sockets[index];
            if (socket.state() != QAbstractSocket::ConnectedState || m_sent[index] >= floodHeadBytes
                || socket.bytesToWrite() > 0)
                continue;
            const QByteArray piece = m_sent[index] == 0 ? QByteArray("GET http://flood.test/ HTTP/1.1\r\n") : field;
            socket.write(piece);
            m_sent[index] += piece.size();
        }
    }

    std::vector<std::unique_ptr<QTcpSocket>> m_sockets;
    std::vector<qsizetype> m_sent;
    QTimer m_trickle;
};

// The most the proxy held at any of the looks taken while waiting.
struct LoadSeen {
    void look(const WebConnectionProxy& proxy)
    {
        const WebConnectionProxy::Load load = proxy.load();
        connections = std::max(connections, load.connections);
        unfinishedHeads = std::max(unfinishedHeads, load.unfinishedHeads);
        unfinishedHeadBytes = std::max(unfinishedHeadBytes, load.unfinishedHeadBytes);
    }

    int connections = 0;
    int unfinishedHeads = 0;
    qsizetype unfinishedHeadBytes = 0;
};

struct FloodCase {
    const char* name;
    std::function<void(WebProxyLimits&)> limit;
    // How many of the flood's connections the limit lets stay at most.
    int staying;
};

class WebConnectionProxyFlood : public ::testing::TestWithParam<FloodCase> {};

TEST_P(WebConnectionProxyFlood, ClosesConnectionsPastItsLimitsAndAnswersARequestBesideThem)
{
    WebProxyLimits limits;
    GetParam().limit(limits);
    WebConnectionProxy proxy(standInPolicy(), limits);
    ASSERT_TRUE(proxy.start());
    testsupport::LoopbackHttpServer server(std::make_unique<QTcpServer>(), publicStandIn);
    server.setFallback([](const testsupport::HttpRequest&, std::shared_ptr<HttpResponder> responder) { responder->respond(200, "passed"); });
    UnfinishedHeadFlood flood(proxy.port());
    LoadSeen seen;
    // The page connects once the proxy has taken every connection of the
    // flood, which the listener's backlog cannot hold at once: its
    // overflow comes in later, as the kernel hears those clients again.
    // Taken after the page's at a limit, one would close the page's as the
    // oldest unfinished head if the page had not sent its head by then, as
    // on a busy machine this thread may not have. The proxy holds as many
    // as the flood has open only once it took them all: those it closed
    // show here only after it closed them.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        seen.look(proxy);
        return flood.closed() >= floodConnections / 2 && proxy.load().connections == flood.open();
    }));

    const ProxiedAnswer answer = exchange(proxy.port(), plainRequest("GET", server.url("/page")));
    // Settled: every connection still open has sent its all, and the proxy holds it.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        seen.look(proxy);
        const WebConnectionProxy::Load load = proxy.load();
        return flood.hasSentAll() && load.unfinishedHeads == flood.open() && load.unfinishedHeadBytes == flood.bytesOfOpen();
    }));

    EXPECT_EQ(answer.status(), 200);
    EXPECT_EQ(answer.body(), "passed");
    EXPECT_LE(flood.open(), GetParam().staying);
    EXPECT_LE(seen.connections, limits.connections);
    EXPECT_LE(seen.unfinishedHeads, limits.unfinishedHeads);
    EXPECT_LE(seen.unfinishedHeadBytes, limits.unfinishedHeadBytes);
    EXPECT_GT(seen.unfinishedHeadBytes, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Limits, WebConnectionProxyFlood,
    ::testing::Values(FloodCase{"UnfinishedHeads", [](WebProxyLimits& limits) { limits.unfinishedHeads = 24; }, 24},
                      FloodCase{"UnfinishedHeadBytes",
                                [](WebProxyLimits& limits) { limits.unfinishedHeadBytes = 1024 * 1024; },
                                int(1024 * 1024 / floodHeadBytes)},
                      FloodCase{"Connections", [](WebProxyLimits& limits) { limits.connections = 32; }, 32}),
    [](const ::testing::TestParamInfo<FloodCase>& info) { return std::string(info.param.name); });

} // namespace
