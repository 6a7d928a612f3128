// While the engine's connections to the proxy near its limit, the site
// that holds the most of them gives up the one that has waited longest for
// a server that does not answer, or whose begun answer fell silent, so that
// one page's silent servers do not stall every page; other sites' waits,
// tunnels no one has spoken in, and with fewer waits the tunnels whose
// server answered, stay; with room to spare nothing is given up. A page's
// answers and tunnels, which hold the same connections of the engine, crowd
// together, and the kind that holds more gives up.

#include "Core/WebProxy/WebConnectionProxy.h"

#include "EchoServer.h"
#include "LoopbackHttpServer.h"
#include "ProxyExchange.h"

#include <QTcpServer>

#include <gtest/gtest.h>

#include <memory>
#include <vector>
#include <stdexcept>

using namespace vosk;
using namespace proxytests;
using testsupport::HttpResponder;

namespace {

// Takes connections, reads what comes, and answers nothing: not a byte,
// or only a few words first, as a TLS server's session tickets come after
// its client's last handshake bytes.
class SilentServer {
public:
    explicit SilentServer(QByteArray firstWords)
    {
        if (!m_server.listen(publicStandIn))
            throw std::runtime_error("the silent server could not listen");
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this, firstWords] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, firstWords] {
                    m_received += socket->readAll();
                    if (!socket->property("spoke").toBool())
                        socket->write(firstWords);
                    socket->setProperty("spoke", true);
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    QByteArray authority() const { return "127.0.0.2:" + QByteArray::number(m_server.serverPort()); }
    quint16 port() const { return m_server.serverPort(); }
    QUrl url(const QString& path) const { return QUrl(QStringLiteral("http://") + QString::fromLatin1(authority()) + path); }
    QByteArray received() const { return m_received; }

private:
    QTcpServer m_server;
    QByteArray m_received;
};

struct WaitingCase {
    const char* name;
    bool isTunnel;
    QByteArray serverFirstWords;
};

class WebConnectionProxyCrowding : public ::testing::TestWithParam<WaitingCase> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(proxy.start());
        streams.route("GET", "/events", [](const testsupport::HttpRequest&, std::shared_ptr<HttpResponder> responder) {
            responder->beginStream(200, {{"Content-Type", "text/event-stream"}});
            responder->sendChunk("data: first\n\n");
        });
    }

    // A request, or a tunnel's bytes, that the silent server never answers.
    std::unique_ptr<ProxyClient> waitOnSilence(const QString& name)
    {
        auto client = std::make_unique<ProxyClient>(proxy.port());
        if (!GetParam().isTunnel) {
            EXPECT_TRUE(client->send(plainRequest("GET", silent.url(u'/' + name))));
        } else {
            EXPECT_TRUE(client->send(connectRequest(silent.authority())));
            EXPECT_TRUE(client->readUntil("\r\n\r\n"));
            client->socket().write("request of " + name.toLatin1());
            EXPECT_TRUE(client->readUntil(GetParam().serverFirstWords));
        }
        EXPECT_TRUE(testsupport::waitUntil([&] { return silent.received().contains(name.toLatin1()); }));
        return client;
    }

    // A tunnel whose far end answered what its client sent last, or that no one has spoken in yet.
    std::unique_ptr<ProxyClient> idleTunnel(bool spoken)
    {
        auto client = std::make_unique<ProxyClient>(proxy.port());
        EXPECT_TRUE(client->send(connectRequest(echo.authority())));
        EXPECT_TRUE(client->readUntil("\r\n\r\n"));
        if (spoken) {
            client->socket().write("ping");
            EXPECT_TRUE(client->readUntil("ping"));
        }
        return client;
    }

    std::unique_ptr<ProxyClient> stream()
    {
        auto client = std::make_unique<ProxyClient>(proxy.port());
        EXPECT_TRUE(client->send(plainRequest("GET", streams.url("/events"))));
        EXPECT_TRUE(client->readUntil("data: first"));
        return client;
    }

    WebConnectionProxy proxy{standInPolicy(), crowdingLimits()};
    SilentServer silent{GetParam().serverFirstWords};
    EchoServer echo{publicStandIn};
    testsupport::LoopbackHttpServer streams{std::make_unique<QTcpServer>(), publicStandIn};
};

TEST_P(WebConnectionProxyCrowding, GivesUpTheLongestWaitOnASilentServerOnceCrowdedAndNothingElse)
{
    std::unique_ptr<ProxyClient> oldest = waitOnSilence(QStringLiteral("oldest"));
    std::unique_ptr<ProxyClient> newer = waitOnSilence(QStringLiteral("newer"));
    std::unique_ptr<ProxyClient> events = stream();
    std::unique_ptr<ProxyClient> answeredTunnel = idleTunnel(true);

    // One short of crowded: each waits as long as its server takes.
    EXPECT_FALSE(testsupport::waitUntil([&] { return !isOpen(*oldest) || !isOpen(*newer); }, std::chrono::seconds(1)));

    std::unique_ptr<ProxyClient> quietTunnel = idleTunnel(false);
    const ProxiedAnswer givenUp = oldest->readToEnd();

    ASSERT_TRUE(givenUp.closed);
    if (GetParam().isTunnel) {
        EXPECT_EQ(givenUp.bytes, "HTTP/1.1 200 Connection Established\r\n\r\n" + GetParam().serverFirstWords);
    } else {
        EXPECT_EQ(givenUp.status(), 504);
        ASSERT_TRUE(proxy.failureFor(silent.url(QStringLiteral("/oldest"))));
        EXPECT_EQ(proxy.failureFor(silent.url(QStringLiteral("/oldest")))->engineError, "ERR_CONNECTION_TIMED_OUT");
    }
    // One fewer is not crowded: the others stay, the newer wait too.
    EXPECT_FALSE(testsupport::waitUntil(
        [&] { return !isOpen(*newer) || !isOpen(*events) || !isOpen(*answeredTunnel) || !isOpen(*quietTunnel); },
        std::chrono::seconds(1)));
    EXPECT_EQ(proxy.load().connections, crowded - 1);
    answeredTunnel->socket().write("still there");
    EXPECT_TRUE(answeredTunnel->readUntil("still there"));
}

INSTANTIATE_TEST_SUITE_P(Waits, WebConnectionProxyCrowding,
                         ::testing::Values(WaitingCase{"PlainRequest", false, {}}, WaitingCase{"Tunnel", true, {}},
                                           WaitingCase{"TunnelWhoseServerSentLast", true, "ticket"}),
                         [](const ::testing::TestParamInfo<WaitingCase>& info) { return std::string(info.param.name); });

TEST(WebConnectionProxyCrowdingOfKeptConnections, ClosesAConnectionWaitingForItsNextRequestBeforeAnyWaitOnAServer)
{
    WebConnectionProxy proxy(standInPolicy(), crowdingLimits());
    ASSERT_TRUE(proxy.start());
    SilentServer silent({});
    testsupport::LoopbackHttpServer answering(std::make_unique<QTcpServer>(), publicStandIn);
    answering.setFallback([](const testsupport::HttpRequest&, std::shared_ptr<HttpResponder> responder) { responder->respond(200, "kept"); });
    const auto waitOnSilence = [&](const QString& name) {
        auto client = std::make_unique<ProxyClient>(proxy.port());
        EXPECT_TRUE(client->send(plainRequest("GET", silent.url(u'/' + name))));
        EXPECT_TRUE(testsupport::waitUntil([&] { return silent.received().contains(name.toLatin1()); }));
        return client;
    };
    const auto keptAfterAnAnswer = [&] {
        auto client = std::make_unique<ProxyClient>(proxy.port());
        EXPECT_TRUE(client->send(plainRequest("GET", answering.url("/"))));
        EXPECT_TRUE(client->readUntil("kept"));
        return client;
    };
    std::unique_ptr<ProxyClient> oldest = waitOnSilence(QStringLiteral("oldest"));
    std::unique_ptr<ProxyClient> kept = keptAfterAnAnswer();
    std::unique_ptr<ProxyClient> alsoKept = keptAfterAnAnswer();
    std::unique_ptr<ProxyClient> newer = waitOnSilence(QStringLiteral("newer"));

    std::unique_ptr<ProxyClient> crowding = waitOnSilence(QStringLiteral("crowding"));

    ASSERT_TRUE(testsupport::waitUntil([&] { return !isOpen(*kept) || !isOpen(*alsoKept); }));
    EXPECT_TRUE(isOpen(*kept) || isOpen(*alsoKept));
    // Past the crowded wait, no wait on the silent server is given up.
    EXPECT_FALSE(testsupport::waitUntil([&] { return !isOpen(*oldest) || !isOpen(*newer) || !isOpen(*crowding); },
                                        std::chrono::seconds(1)));
}

TEST(WebConnectionProxyCrowdingOfSites, GivesUpOnlyTheSilentAnswersOfTheSiteThatHoldsTheMost)
{
    const QHash<QString, QList<QHostAddress>> names{{QStringLiteral("other.test"), {publicStandIn}},
                                                   {QStringLiteral("one.crowding.test"), {publicStandIn}},
                                                   {QStringLiteral("two.crowding.test"), {publicStandIn}}};
    WebConnectionProxy proxy(standInPolicy(names), crowdingLimits());
    ASSERT_TRUE(proxy.start());
    SilentServer silent({});
    testsupport::LoopbackHttpServer streams(std::make_unique<QTcpServer>(), publicStandIn);
    streams.route("GET", "/events", [](const testsupport::HttpRequest&, std::shared_ptr<HttpResponder> responder) {
        responder->beginStream(200, {{"Content-Type", "text/event-stream"}});
        responder->sendChunk("data: first\n\n");
    });
    auto slowAnswer = std::make_unique<ProxyClient>(proxy.port());
    ASSERT_TRUE(slowAnswer->send(plainRequest("GET", QUrl(QStringLiteral("http://other.test:%1/slow").arg(silent.port())))));
    ASSERT_TRUE(testsupport::waitUntil([&] { return silent.received().contains("/slow"); }));
    std::vector<std::unique_ptr<ProxyClient>> crowdingStreams;
    for (int index = 0; index < crowded - 1; ++index) {
        QUrl url = streams.url("/events");
        url.setHost(index % 2 == 0 ? QStringLiteral("one.crowding.test") : QStringLiteral("two.crowding.test"));
        crowdingStreams.push_back(std::make_unique<ProxyClient>(proxy.port()));
        ASSERT_TRUE(crowdingStreams.back()->send(plainRequest("GET", url)));
        ASSERT_TRUE(crowdingStreams.back()->readUntil("data: first"));
    }

    // The other site's request has waited longest, but its site holds one connection.
    const ProxiedAnswer cut = crowdingStreams.front()->readToEnd();

    ASSERT_TRUE(cut.closed);
    EXPECT_EQ(cut.status(), 200);
    EXPECT_TRUE(cut.bytes.endsWith("data: first\n\n\r\n")) << cut.bytes.toStdString();
    EXPECT_FALSE(testsupport::waitUntil([&] { return !isOpen(*slowAnswer); }, std::chrono::seconds(1)));
    EXPECT_EQ(proxy.load().connections, crowded - 1);
}

} // namespace
