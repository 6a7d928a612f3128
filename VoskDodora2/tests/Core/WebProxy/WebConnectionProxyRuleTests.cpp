// Which addresses the browser's proxy connects to while the agent holds
// pages, and the answers it pins.

#include "Core/WebProxy/WebConnectionProxy.h"

#include "EchoServer.h"
#include "LoopbackHttpServer.h"
#include "ProxyExchange.h"

#include "Foundation/HttpError.h"

#include <QCoroTask>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <vector>

using namespace vosk;
using namespace proxytests;
using namespace std::chrono_literals;
using testsupport::HttpResponder;

namespace {

// Exercises the proxy's decision on where a connection may go in three ways: single requests under
// a table of holds, counted lookups that show when an answer is reused, and open tunnels that must
// close once a hold forbids their address. The HTTP servers stand on this computer or on an
// address the policy counts as public, and each answers with its own name, so a body tells which
// one was reached. Holds are begun, updated or ended before a request or while a tunnel is open.
// Lookup counts sit in a shared atomic that the test and the policy's lambda both own.
const QByteArray blockedText = "The browser refused a local or private network address while the agent uses the page.";

// A server that says which one it is; on this computer at the port given,
// if any, and none when that port is taken.
std::unique_ptr<testsupport::LoopbackHttpServer> serverOn(const QHostAddress& address, const QByteArray& name,
                                                          quint16 port = 0)
{
    std::unique_ptr<testsupport::LoopbackHttpServer> server;
    try {
        // The port counts only for this computer; with any other address it is ignored.
        server = address == thisComputer
            ? std::make_unique<testsupport::LoopbackHttpServer>(port)
            : std::make_unique<testsupport::LoopbackHttpServer>(std::make_unique<QTcpServer>(), address);
    } catch (const std::runtime_error&) {
        return nullptr;
    }
    // Captures the name by value, because the handler runs after this function has returned.
    server->setFallback([name](const testsupport::HttpRequest&, std::shared_ptr<HttpResponder> responder) { responder->respond(200, name); });
    return server;
}

// Takes the list by value so that the coroutine's frame owns it. A reference to the caller's
// temporary could dangle by the time the task is awaited.
QCoro::Task<QList<QHostAddress>> answerWith(QList<QHostAddress> addresses)
{
    co_return addresses;
}

enum class Target { thisComputer, nameOfThisComputer, nameOfBoth, privateNetwork, publicStandIn };
enum class Then { nothing, firstPageLeavesThisComputer, holdsEnd };
enum class Outcome {
    relayed,
    refused,
    allowed, // whether or not anything answers there
};

// One row of the table: the holds begin in order, then the change in "then" is made, and only
// after that is the single request sent.
struct RuleCase {
    const char* name;
    // True for a page that is itself on this computer. Empty means that no page is held.
    std::vector<bool> holdsOnThisComputer; // one hold per page
    Then then;
    Target target;
    Outcome expected;
};

class WebConnectionProxyRule : public ::testing::TestWithParam<RuleCase> {
protected:
    QUrl urlOf(Target target) const
    {
        switch (target) {
        case Target::thisComputer:
            return local->url(QStringLiteral("/page"));
        case Target::nameOfThisComputer:
            return QUrl(QStringLiteral("http://local.test:%1/page").arg(local->port()));
        case Target::nameOfBoth:
            // Uses the local server's port, so a connection wrongly let through to this computer
            // would show up among that server's requests.
            return QUrl(QStringLiteral("http://both.test:%1/page").arg(local->port()));
        case Target::privateNetwork:
            // No server is started for this address, so its rows can expect a refusal or
            // "allowed", but not "relayed".
            return QUrl(QStringLiteral("http://10.255.255.1:9/page"));
        case Target::publicStandIn:
            return standIn->url(QStringLiteral("/page"));
        }
        return {};
    }

    std::unique_ptr<testsupport::LoopbackHttpServer> local = serverOn(thisComputer, "this computer");
    std::unique_ptr<testsupport::LoopbackHttpServer> standIn = serverOn(publicStandIn, "public");
};

TEST_P(WebConnectionProxyRule, JudgesTheAddressAConnectionGoesTo)
{
    const RuleCase& rule = GetParam();
    WebProxyLimits limits;
    // The private address may answer no one here.
    limits.connectWait = 300ms;
    WebConnectionProxy proxy(standInPolicy({{QStringLiteral("local.test"), {thisComputer}},
                                            {QStringLiteral("both.test"), {publicStandIn, thisComputer}}}),
                             limits);
    ASSERT_TRUE(proxy.start());
    std::vector<WebConnectionProxy::HoldId> holds;
    for (const bool isOnThisComputer : rule.holdsOnThisComputer)
        holds.push_back(proxy.beginHold(isOnThisComputer));
    // Needs at least one hold in the row, since front() on an empty vector is undefined.
    if (rule.then == Then::firstPageLeavesThisComputer)
        proxy.updateHold(holds.front(), false);
    if (rule.then == Then::holdsEnd) {
        for (const WebConnectionProxy::HoldId hold : holds)
            proxy.endHold(hold);
    }

    const QUrl url = urlOf(rule.target);
    const ProxiedAnswer answer = exchange(proxy.port(), plainRequest("GET", url));

    ASSERT_TRUE(answer.closed);
    EXPECT_TRUE(answer.bytes.startsWith("HTTP/1.1 ")) << answer.bytes.constData();
    const std::optional<WebConnectionProxy::Failure> failure = proxy.failureFor(url);
    switch (rule.expected) {
    case Outcome::relayed:
        EXPECT_EQ(answer.status(), 200);
        EXPECT_FALSE(failure);
        break;
    case Outcome::refused:
        EXPECT_EQ(answer.status(), 403);
        EXPECT_TRUE(answer.body().contains(blockedText));
        // Fatal, because the next line reads through the optional.
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->engineError, QStringLiteral("ERR_BLOCKED_BY_CLIENT"));
        // Shows that no request got to the server, not merely that its answer was replaced by a
        // 403.
        EXPECT_TRUE(local->requests().isEmpty());
        break;
    // Rules out only the block itself. With no hold, a private address that stays silent for the
    // 300 ms still passes, as long as the failure is another one.
    case Outcome::allowed:
        EXPECT_NE(answer.status(), 403);
        EXPECT_NE(failure.value_or(WebConnectionProxy::Failure{}).engineError, QStringLiteral("ERR_BLOCKED_BY_CLIENT"));
        break;
    }
}

// The {true, false} row shows that the strictest hold decides: one page elsewhere is enough to
// refuse this computer, though the other page is on it.
INSTANTIATE_TEST_SUITE_P(
    Holds, WebConnectionProxyRule,
    ::testing::Values(
        RuleCase{"NoHoldReachesThisComputer", {}, Then::nothing, Target::thisComputer, Outcome::relayed},
        RuleCase{"NoHoldTriesAPrivateNetwork", {}, Then::nothing, Target::privateNetwork, Outcome::allowed},
        RuleCase{"HeldPageRefusesThisComputer", {false}, Then::nothing, Target::thisComputer, Outcome::refused},
        RuleCase{"HeldPageRefusesANameOfThisComputer", {false}, Then::nothing, Target::nameOfThisComputer, Outcome::refused},
        RuleCase{"HeldPageRefusesANameOfThisComputerAndThePublicInternet", {false}, Then::nothing, Target::nameOfBoth, Outcome::refused},
        RuleCase{"HeldPageRefusesAPrivateNetwork", {false}, Then::nothing, Target::privateNetwork, Outcome::refused},
        RuleCase{"HeldPageReachesThePublicInternet", {false}, Then::nothing, Target::publicStandIn, Outcome::relayed},
        RuleCase{"PageOnThisComputerReachesThisComputer", {true}, Then::nothing, Target::thisComputer, Outcome::relayed},
        RuleCase{"PageOnThisComputerReachesANameOfIt", {true}, Then::nothing, Target::nameOfThisComputer, Outcome::relayed},
        RuleCase{"PageOnThisComputerStillRefusesAPrivateNetwork", {true}, Then::nothing, Target::privateNetwork, Outcome::refused},
        RuleCase{"OneHeldPageElsewhereRefusesThisComputer", {true, false}, Then::nothing, Target::thisComputer, Outcome::refused},
        RuleCase{"APageThatLeavesThisComputerRefusesIt", {true}, Then::firstPageLeavesThisComputer, Target::thisComputer, Outcome::refused},
        RuleCase{"EndedHoldsReachThisComputerAgain", {false, false}, Then::holdsEnd, Target::thisComputer, Outcome::relayed}),
    [](const ::testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.name); });

TEST(WebConnectionProxyPins, WhileHeldEveryConnectionGoesToTheFirstAnswerUntilTheHoldEnds)
{
    // The same port on a "public" address and on this computer, as one
    // server name might be reached by either.
    std::unique_ptr<testsupport::LoopbackHttpServer> standIn;
    std::unique_ptr<testsupport::LoopbackHttpServer> local;
    // The public server takes a free port and the local one then asks for the same number. If that
    // is taken, serverOn gives null and the next round starts over with a new pair, up to 20
    // times.
    for (int attempt = 0; attempt < 20 && !local; ++attempt) {
        standIn = serverOn(publicStandIn, "public");
        local = serverOn(thisComputer, "this computer", standIn->port());
    }
    ASSERT_TRUE(local);
    // Shared, because the policy's lambda keeps its own copy of the pointer while the test goes on
    // reading the count.
    auto lookups = std::make_shared<std::atomic<int>>(0);
    WebProxyLimits limits;
    // Once no page is held, an answer serves no further connection.
    limits.unheldAnswerLife = 0ms;
    WebConnectionProxy proxy(duzudevi::WebAddressPolicy{
        [lookups](QString) {
            // Public first, this computer afterwards: a rebinding name.
            return answerWith(lookups->fetch_add(1) == 0 ? QList<QHostAddress>{publicStandIn} : QList<QHostAddress>{thisComputer});
        },
        [](const QHostAddress& address) { return address == publicStandIn; }}, limits);
    ASSERT_TRUE(proxy.start());
    const QUrl url(QStringLiteral("http://rebind.test:%1/").arg(standIn->port()));

    const WebConnectionProxy::HoldId hold = proxy.beginHold(false);
    // Three exchanges but one lookup: a second lookup would have answered with this computer.
    for (int request = 0; request < 3; ++request)
        EXPECT_EQ(exchange(proxy.port(), plainRequest("GET", url)).body(), "public");
    EXPECT_EQ(standIn->requests().size(), 3);
    EXPECT_TRUE(local->requests().isEmpty());
    EXPECT_EQ(lookups->load(), 1);

    proxy.endHold(hold);
    // With the hold gone and a life of 0 ms the name is looked up again. The count was 1, so the
    // answer is now this computer, which no hold forbids any more.
    EXPECT_EQ(exchange(proxy.port(), plainRequest("GET", url)).body(), "this computer");
    EXPECT_EQ(lookups->load(), 2);
}

QCoro::Task<QList<QHostAddress>> notFound()
{
    throw duzudevi::HttpError::transport(QNetworkReply::HostNotFoundError, QStringLiteral("not found"));
    // Never reached, but it makes this function a coroutine. Without it the error would be thrown
    // by the call itself instead of when the task is awaited.
    co_return QList<QHostAddress>{};
}

// Counts its lookups, and fails the first of them when told to.
duzudevi::WebAddressPolicy countingPolicy(std::shared_ptr<std::atomic<int>> lookups, bool failsFirst)
{
    // Picks a coroutine and returns its task instead of being one, so no coroutine depends on the
    // lambda's captures.
    return duzudevi::WebAddressPolicy{[lookups, failsFirst](QString) {
                                          // The count is raised on the left of the &&, so a lookup
                                          // is counted even when failsFirst is false.
                                          const bool fails = lookups->fetch_add(1) == 0 && failsFirst;
                                          return fails ? notFound() : answerWith(QList<QHostAddress>{publicStandIn});
                                      },
                                      standInPolicy().mayConnectTo};
}

TEST(WebConnectionProxyPins, AFailedLookupIsNotPinnedAndANewPolicyForgetsThePins)
{
    std::unique_ptr<testsupport::LoopbackHttpServer> standIn = serverOn(publicStandIn, "public");
    auto firstLookups = std::make_shared<std::atomic<int>>(0);
    WebConnectionProxy proxy(countingPolicy(firstLookups, true));
    ASSERT_TRUE(proxy.start());
    const QUrl url(QStringLiteral("http://flaky.test:%1/").arg(standIn->port()));
    // Stays in force to the end of the test, so a good answer is pinned from here on.
    proxy.beginHold(false);

    // Lookup one fails and gives 502, lookup two succeeds, and the third request uses the pin,
    // which leaves the count at 2.
    EXPECT_EQ(exchange(proxy.port(), plainRequest("GET", url)).status(), 502);
    EXPECT_EQ(exchange(proxy.port(), plainRequest("GET", url)).body(), "public");
    EXPECT_EQ(exchange(proxy.port(), plainRequest("GET", url)).body(), "public");
    EXPECT_EQ(firstLookups->load(), 2);

    auto secondLookups = std::make_shared<std::atomic<int>>(0);
    // The hold is still on, so a pin that outlived the change would leave the new policy's count
    // at 0.
    proxy.setAddressPolicy(countingPolicy(secondLookups, false));
    EXPECT_EQ(exchange(proxy.port(), plainRequest("GET", url)).body(), "public");
    EXPECT_EQ(secondLookups->load(), 1);
    EXPECT_EQ(firstLookups->load(), 2);
}

// With no page held, a page's many connections to one host cost one lookup
// for the answer's life; past it, the host is looked up again.
TEST(WebConnectionProxyPins, WithNoHoldAnAnswerServesForItsLife)
{
    std::unique_ptr<testsupport::LoopbackHttpServer> standIn = serverOn(publicStandIn, "public");
    struct Case {
        const char* name;
        std::chrono::milliseconds life;
        int lookups;
    };
    // A minute outlasts three local exchanges, so one lookup serves them all; at 0 ms each
    // exchange needs its own, which makes 3.
    for (const Case& example : {Case{"within its life", std::chrono::minutes(1), 1}, Case{"past it", 0ms, 3}}) {
        SCOPED_TRACE(example.name);
        auto lookups = std::make_shared<std::atomic<int>>(0);
        WebProxyLimits limits;
        limits.unheldAnswerLife = example.life;
        WebConnectionProxy proxy(countingPolicy(lookups, false), limits);
        ASSERT_TRUE(proxy.start());
        const QUrl url(QStringLiteral("http://often.test:%1/").arg(standIn->port()));

        for (int request = 0; request < 3; ++request)
            EXPECT_EQ(exchange(proxy.port(), plainRequest("GET", url)).body(), "public");

        EXPECT_EQ(lookups->load(), example.lookups);
    }
}

class WebConnectionProxyTunnels : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(started);
        // Both tunnels are set up before any hold begins, so neither is refused at its CONNECT.
        ASSERT_TRUE(toLocal.send(connectRequest(localEcho.authority())));
        ASSERT_TRUE(toPublic.send(connectRequest(publicEcho.authority())));
        ASSERT_TRUE(toLocal.readUntil("Established\r\n\r\n"));
        ASSERT_TRUE(toPublic.readUntil("Established\r\n\r\n"));
    }

    // Waits for the local tunnel to close first, so the echo that follows proves that the public
    // one outlived the same change.
    void expectOnlyTheLocalTunnelClosed()
    {
        EXPECT_TRUE(testsupport::waitUntil([&] { return toLocal.socket().state() == QAbstractSocket::UnconnectedState; }));
        toPublic.socket().write("still open");
        EXPECT_TRUE(toPublic.readUntil("still open"));
    }

    WebConnectionProxy proxy{standInPolicy()};
    // Members are initialized in the order they are declared, so the proxy is started here, before
    // the clients below ask for its port. SetUp checks the result, as an initializer cannot
    // assert.
    bool started = proxy.start();
    EchoServer localEcho;
    EchoServer publicEcho{publicStandIn};
    ProxyClient toLocal{proxy.port()};
    ProxyClient toPublic{proxy.port()};
};

TEST_F(WebConnectionProxyTunnels, ATunnelToThisComputerClosesWhenAHoldBegins)
{
    proxy.beginHold(false);
    expectOnlyTheLocalTunnelClosed();
}

TEST_F(WebConnectionProxyTunnels, ATunnelToThisComputerClosesWhenTheHeldPageLeavesIt)
{
    const WebConnectionProxy::HoldId hold = proxy.beginHold(true);
    // A hold for a page on this computer leaves the tunnel usable, so the close seen later comes
    // from the update and not from the hold's start.
    toLocal.socket().write("allowed");
    ASSERT_TRUE(toLocal.readUntil("allowed"));

    proxy.updateHold(hold, false);
    expectOnlyTheLocalTunnelClosed();
}

} // namespace
