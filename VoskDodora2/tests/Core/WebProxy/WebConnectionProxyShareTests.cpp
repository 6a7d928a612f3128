// Each of the engine's profiles has a share of the proxy's limits of its
// own, told apart by the credential its pages answer the proxy's question
// with: a request without an open share's credential is asked for one; one
// share's crowding gives up only its own waits, a trickling answer's among
// them, and its tunnels crowd apart from its answers; a share at its limit
// of connections or of unfinished heads closes or refuses only its own.

#include "Core/WebProxy/WebConnectionProxy.h"

#include "EchoServer.h"
#include "LoopbackHttpServer.h"
#include "ProxyExchange.h"

#include <QTcpServer>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace vosk;
using namespace proxytests;
using testsupport::HttpResponder;

namespace {

QByteArray credentialField(const ProxyShares::Credential& credential)
{
    return "Proxy-Authorization: Basic " + (credential.user + u':' + credential.password).toUtf8().toBase64() + "\r\n";
}

QByteArray tunnelRequest(const QByteArray& authority, const ProxyShares::Credential& credential)
{
    return "CONNECT " + authority + " HTTP/1.1\r\nHost: " + authority + "\r\n" + credentialField(credential) + "\r\n";
}

// Answers "/slow" never, "/trickle" with a begun answer that gains a chunk
// every 20 ms (well inside the crowded wait), and the rest at once.
class Answers {
public:
    Answers()
    {
        m_server.route("GET", "/slow", [this](const testsupport::HttpRequest&, std::shared_ptr<HttpResponder> responder) {
            m_held.push_back(std::move(responder));
        });
        m_server.route("GET", "/trickle", [this](const testsupport::HttpRequest&, std::shared_ptr<HttpResponder> responder) {
            responder->beginStream(200, {{"Content-Type", "text/plain"}});
            responder->sendChunk("x");
            m_held.push_back(responder);
            m_trickles.push_back(std::move(responder));
        });
        m_server.setFallback([](const testsupport::HttpRequest&, std::shared_ptr<HttpResponder> responder) {
            responder->respond(200, "answered");
        });
        QObject::connect(&m_pulse, &QTimer::timeout, &m_pulse, [this] {
            for (const std::shared_ptr<HttpResponder>& trickle : m_trickles)
                trickle->sendChunk("x");
        });
        m_pulse.start(std::chrono::milliseconds(20));
    }

    QUrl url(const QString& path) const { return m_server.url(path); }
    int held() const { return int(m_held.size()); }

private:
    testsupport::LoopbackHttpServer m_server{std::make_unique<QTcpServer>(), publicStandIn};
    std::vector<std::shared_ptr<HttpResponder>> m_held;
    std::vector<std::shared_ptr<HttpResponder>> m_trickles;
    QTimer m_pulse;
};

// A request of the share's that the server holds; its answer, if any, begun.
std::unique_ptr<ProxyClient> heldRequest(const WebConnectionProxy& proxy, Answers& answers, const QString& path,
                                         const ProxyShares::Credential& credential)
{
    const int before = answers.held();
    auto client = std::make_unique<ProxyClient>(proxy.port());
    EXPECT_TRUE(client->send(plainRequest("GET", answers.url(path), credentialField(credential))));
    EXPECT_TRUE(testsupport::waitUntil([&] { return answers.held() > before; }));
    return client;
}

// A connection of the share's whose request was answered, kept for its next one.
std::unique_ptr<ProxyClient> keptConnection(const WebConnectionProxy& proxy, const Answers& answers,
                                            const ProxyShares::Credential& credential)
{
    auto client = std::make_unique<ProxyClient>(proxy.port());
    EXPECT_TRUE(client->send(plainRequest("GET", answers.url(QStringLiteral("/")), credentialField(credential))));
    EXPECT_TRUE(client->readUntil("answered"));
    return client;
}

bool anyClosed(std::vector<std::unique_ptr<ProxyClient>>& clients)
{
    return std::any_of(clients.begin(), clients.end(), [](const auto& client) { return !isOpen(*client); });
}

class WebConnectionProxyShares : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(proxy.start()); }

    std::unique_ptr<ProxyClient> held(const QString& path, const ProxyShares::Credential& credential)
    {
        return heldRequest(proxy, answers, path, credential);
    }

    WebConnectionProxy proxy{standInPolicy(), crowdingLimits()};
    Answers answers;
};

TEST_F(WebConnectionProxyShares, AskForAnOpenSharesCredentialOnceOneIsIssued)
{
    EXPECT_EQ(exchange(proxy.port(), plainRequest("GET", answers.url("/"))).status(), 200)
        << "with no share open, every request is of the anonymous one";
    const ProxyShares::Credential credential = proxy.issueShare();
    ProxyShares::Credential guessed = credential;
    guessed.password = QStringLiteral("guessed");

    const ProxiedAnswer unnamed = exchange(proxy.port(), plainRequest("GET", answers.url("/")));
    const ProxiedAnswer wrong = exchange(proxy.port(), plainRequest("GET", answers.url("/"), credentialField(guessed)));
    const ProxiedAnswer named = exchange(proxy.port(), plainRequest("GET", answers.url("/"), credentialField(credential)));
    proxy.endShare(credential.share);
    const ProxiedAnswer afterItsEnd = exchange(proxy.port(), plainRequest("GET", answers.url("/"), credentialField(credential)));

    for (const ProxiedAnswer& asked : {unnamed, wrong}) {
        EXPECT_EQ(asked.status(), 407);
        EXPECT_TRUE(asked.hasHeadLine("Proxy-Authenticate: Basic realm=\"Tarnwick\"")) << asked.head().toStdString();
    }
    EXPECT_EQ(named.status(), 200);
    EXPECT_EQ(named.body(), "answered");
    EXPECT_EQ(afterItsEnd.status(), 200) << "with none open again, the anonymous share takes it";
    EXPECT_FALSE(unnamed.bytes.contains(credential.password.toUtf8()));
}

TEST_F(WebConnectionProxyShares, OneSharesCrowdingGivesUpOnlyItsOwnWaits)
{
    const ProxyShares::Credential other = proxy.issueShare();
    const ProxyShares::Credential crowding = proxy.issueShare();
    // The oldest wait, and of the same site, but of the other share.
    std::unique_ptr<ProxyClient> othersSlow = held(QStringLiteral("/slow"), other);
    std::vector<std::unique_ptr<ProxyClient>> crowdingWaits;
    for (int index = 0; index < crowded - 1; ++index)
        crowdingWaits.push_back(held(QStringLiteral("/slow"), crowding));
    // Five open, but no share holds five.
    EXPECT_FALSE(testsupport::waitUntil([&] { return !isOpen(*othersSlow) || !isOpen(*crowdingWaits.front()); },
                                        std::chrono::seconds(1)));

    crowdingWaits.push_back(held(QStringLiteral("/slow"), crowding));
    const ProxiedAnswer givenUp = crowdingWaits.front()->readToEnd();

    EXPECT_EQ(givenUp.status(), 504);
    EXPECT_FALSE(testsupport::waitUntil([&] { return !isOpen(*othersSlow); }, std::chrono::seconds(1)));
}

TEST_F(WebConnectionProxyShares, ACrowdedSharesTricklingAnswerIsGivenUpThoughItsServerNeverFallsSilent)
{
    const ProxyShares::Credential share = proxy.issueShare();
    std::vector<std::unique_ptr<ProxyClient>> trickles;
    for (int index = 0; index < crowded; ++index) {
        trickles.push_back(held(QStringLiteral("/trickle"), share));
        ASSERT_TRUE(trickles.back()->readUntil("x"));
    }

    // Each sends again well within the crowded wait.
    const auto closedCount = [&] {
        return std::count_if(trickles.begin(), trickles.end(), [](const auto& trickle) { return !isOpen(*trickle); });
    };
    ASSERT_TRUE(testsupport::waitUntil([&] { return closedCount() > 0; }));

    EXPECT_FALSE(testsupport::waitUntil([&] { return closedCount() > 1; }, std::chrono::seconds(1)))
        << "one fewer is not crowded";
    EXPECT_EQ(proxy.load().connections, crowded - 1);
}

TEST_F(WebConnectionProxyShares, APagesQuietTunnelsCrowdNoneOfItsAnswers)
{
    const ProxyShares::Credential share = proxy.issueShare();
    std::unique_ptr<ProxyClient> slowAnswer = held(QStringLiteral("/slow"), share);
    // WebSockets no one speaks in, of the same site as the slow answer.
    EchoServer echo(publicStandIn);
    std::vector<std::unique_ptr<ProxyClient>> quietTunnels;
    for (int index = 0; index < crowded; ++index) {
        quietTunnels.push_back(std::make_unique<ProxyClient>(proxy.port()));
        ASSERT_TRUE(quietTunnels.back()->send(tunnelRequest(echo.authority(), share)));
        ASSERT_TRUE(quietTunnels.back()->readUntil("Established\r\n\r\n"));
    }

    // Past the crowded wait, with more of the page's connections open than crowd.
    EXPECT_FALSE(testsupport::waitUntil([&] { return !isOpen(*slowAnswer) || anyClosed(quietTunnels); },
                                        std::chrono::seconds(1)));
    EXPECT_EQ(proxy.load().connections, crowded + 1);
}

// A page's waiting answers and its https requests' tunnels hold the same
// connections of the engine: neither crowds alone, but together they do.
TEST_F(WebConnectionProxyShares, APagesAnswersAndTunnelsCrowdTogether)
{
    const ProxyShares::Credential share = proxy.issueShare();
    std::vector<std::unique_ptr<ProxyClient>> waits;
    for (int index = 0; index < crowded / 2; ++index)
        waits.push_back(held(QStringLiteral("/slow"), share));
    const QByteArray authority = answers.url(QStringLiteral("/")).authority().toUtf8();
    for (int index = crowded / 2; index < crowded; ++index) {
        const int before = answers.held();
        auto tunnel = std::make_unique<ProxyClient>(proxy.port());
        ASSERT_TRUE(tunnel->send(tunnelRequest(authority, share)));
        ASSERT_TRUE(tunnel->readUntil("Established\r\n\r\n"));
        ASSERT_TRUE(tunnel->send("GET /slow HTTP/1.1\r\nHost: " + authority + "\r\n\r\n"));
        ASSERT_TRUE(testsupport::waitUntil([&] { return answers.held() > before; }));
        waits.push_back(std::move(tunnel));
    }
    const auto closedCount = [&] {
        return std::count_if(waits.begin(), waits.end(), [](const auto& wait) { return !isOpen(*wait); });
    };

    ASSERT_TRUE(testsupport::waitUntil([&] { return closedCount() > 0; }));
    EXPECT_FALSE(testsupport::waitUntil([&] { return closedCount() > 1; }, std::chrono::seconds(1)))
        << "one fewer is not crowded";
    EXPECT_TRUE(std::all_of(waits.begin(), waits.begin() + crowded / 2, [](const auto& wait) { return isOpen(*wait); }))
        << "the tunnels hold more, so one of them gives up";
}

// Each page's own limits on connections at once and on unfinished heads.
TEST(WebConnectionProxyShareLimits, APageAtItsConnectionLimitRefusesOnlyItsOwnNextRequest)
{
    WebProxyLimits limits;
    limits.connections = 4;
    WebConnectionProxy proxy(standInPolicy(), limits);
    ASSERT_TRUE(proxy.start());
    Answers answers;
    const ProxyShares::Credential full = proxy.issueShare();
    const ProxyShares::Credential other = proxy.issueShare();
    std::vector<std::unique_ptr<ProxyClient>> waits;
    for (int index = 0; index < limits.connections; ++index)
        waits.push_back(heldRequest(proxy, answers, QStringLiteral("/slow"), full));

    const ProxiedAnswer fullsNext = exchange(proxy.port(), plainRequest("GET", answers.url("/"), credentialField(full)));
    const ProxiedAnswer othersNext = exchange(proxy.port(), plainRequest("GET", answers.url("/"), credentialField(other)));

    EXPECT_EQ(fullsNext.status(), 503);
    EXPECT_EQ(othersNext.status(), 200);
    EXPECT_EQ(othersNext.body(), "answered");
    EXPECT_FALSE(anyClosed(waits));
}

TEST(WebConnectionProxyShareLimits, APageAtItsUnfinishedHeadLimitClosesOnlyItsOwnKeptConnection)
{
    WebProxyLimits limits;
    limits.unfinishedHeads = 3;
    WebConnectionProxy proxy(standInPolicy(), limits);
    ASSERT_TRUE(proxy.start());
    Answers answers;
    const ProxyShares::Credential full = proxy.issueShare();
    const ProxyShares::Credential other = proxy.issueShare();
    std::vector<std::unique_ptr<ProxyClient>> fulls;
    for (int index = 0; index < limits.unfinishedHeads; ++index)
        fulls.push_back(keptConnection(proxy, answers, full));

    // Another page's kept connections, and its new one still sending its head.
    std::vector<std::unique_ptr<ProxyClient>> others;
    for (int index = 0; index < limits.unfinishedHeads; ++index)
        others.push_back(keptConnection(proxy, answers, other));
    ProxyClient othersUnfinished(proxy.port());
    ASSERT_TRUE(othersUnfinished.send("GET "));
    ASSERT_TRUE(testsupport::waitUntil([&] { return proxy.load().unfinishedHeads == 2 * limits.unfinishedHeads + 1; }));
    EXPECT_FALSE(testsupport::waitUntil([&] { return anyClosed(fulls); }, std::chrono::seconds(1)));

    // One more of its own closes its own oldest.
    std::unique_ptr<ProxyClient> fullsNewest = keptConnection(proxy, answers, full);
    EXPECT_TRUE(testsupport::waitUntil([&] { return !isOpen(*fulls.front()); }));
    EXPECT_FALSE(testsupport::waitUntil([&] { return anyClosed(others) || !isOpen(*fullsNewest); }, std::chrono::seconds(1)));
}

} // namespace
