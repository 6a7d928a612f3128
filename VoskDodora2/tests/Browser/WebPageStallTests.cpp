// A page whose requests no server ever answers does not hold up another
// page: the engine opens only so many connections to its proxy, and the
// proxy gives up the longest wait once they near that limit.

#include "BrowserPage.h"
#include "BrowserTestNames.h"

#include "RunTask.h"

#include <QTcpServer>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using namespace vosk;
using vosk::testing::BrowserPage;
using vosk::testing::ScopedConnectionPolicy;

namespace {

// Stands in for a public server: the tests' rule lets a held page reach it.
const QHostAddress stallStandInPublic(QStringLiteral("127.0.0.2"));
constexpr int hungRequests = 40;
// The engine opens at most six connections to one host: the hung requests
// go to several, to reach its limit for all hosts through its proxy.
constexpr int hungHosts = 8;
constexpr int engineConnectionsToItsProxy = 32;

bool isPublicOrStallStandIn(const QHostAddress& address)
{
    return address == stallStandInPublic || duzudevi::WebAddressPolicy::publicOnly().mayConnectTo(address);
}

QString hungHost(int index)
{
    return QStringLiteral("hung-%1.test").arg(index);
}

duzudevi::WebAddressPolicy standInNames()
{
    QHash<QString, QList<QHostAddress>> names{{QStringLiteral("public.test"), {stallStandInPublic}}};
    for (int index = 0; index < hungHosts; ++index)
        names.insert(hungHost(index), {stallStandInPublic});
    return duzudevi::WebAddressPolicy{vosk::testing::namesUnderDotTest(names), &isPublicOrStallStandIn};
}

// Takes connections, reads what comes, and never answers: over https the
// engine's handshake waits for a reply that never comes, as a request does
// over http. (A TLS listener would count only finished handshakes and stop
// taking connections while its unfinished ones reach its pending limit.)
class SilentServer {
public:
    SilentServer()
    {
        if (!m_server.listen(stallStandInPublic))
            throw std::runtime_error("the silent server could not listen");
        QObject::connect(&m_server, &QTcpServer::pendingConnectionAvailable, &m_server, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                ++m_connections;
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] { socket->readAll(); });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    quint16 port() const { return m_server.serverPort(); }
    int connections() const { return m_connections; }

private:
    QTcpServer m_server;
    int m_connections = 0;
};

void serveStalling(testsupport::LoopbackHttpServer& server, const QString& path, const QByteArray& html)
{
    server.route("GET", path, [html](const testsupport::HttpRequest&, std::shared_ptr<testsupport::HttpResponder> responder) {
        responder->respond(200, html, {{"Content-Type", "text/html; charset=utf-8"}});
    });
}

QByteArray pageOfHungRequests(const QString& scheme, quint16 port)
{
    QByteArray script = "<title>hanging</title><script>";
    for (int index = 0; index < hungRequests; ++index) {
        const QString url = QStringLiteral("%1://%2:%3/hang-%4").arg(scheme, hungHost(index % hungHosts)).arg(port).arg(index);
        script += "fetch('" + url.toUtf8() + "', {mode: 'no-cors'}).catch(() => {});";
    }
    return script + "</script>";
}

struct StallCase {
    const char* name;
    bool https;
};

class WebPageStall : public ::testing::TestWithParam<StallCase> {};

TEST_P(WebPageStall, APageWhoseRequestsNoServerAnswersDoesNotHoldUpAHeldPagesLoad)
{
    const ScopedConnectionPolicy names(standInNames());
    SilentServer silent;
    testsupport::LoopbackHttpServer site(std::make_unique<QTcpServer>(), stallStandInPublic);
    serveStalling(site, QStringLiteral("/"), "<title>start</title>");
    serveStalling(site, QStringLiteral("/next"), "<title>next</title>");
    serveStalling(site, QStringLiteral("/hanging"), pageOfHungRequests(GetParam().https ? QStringLiteral("https") : QStringLiteral("http"), silent.port()));
    auto at = [&site](const QString& path) {
        QUrl url = site.url(path);
        url.setHost(QStringLiteral("public.test"));
        return url;
    };
    BrowserPage held(standInNames());
    held.open(at(QStringLiteral("/")));
    held.session->setHeldByAgent(true);
    BrowserPage hanging(standInNames());
    hanging.open(at(QStringLiteral("/hanging")));
    ASSERT_TRUE(testsupport::waitUntil([&] { return silent.connections() >= engineConnectionsToItsProxy; }))
        << silent.connections() << " of the hung requests reached their server";

    held.open(at(QStringLiteral("/next")));

    EXPECT_EQ(held.session->title(), "next");
}

INSTANTIATE_TEST_SUITE_P(Schemes, WebPageStall, ::testing::Values(StallCase{"Http", false}, StallCase{"Https", true}),
                         [](const ::testing::TestParamInfo<StallCase>& info) { return std::string(info.param.name); });

} // namespace
