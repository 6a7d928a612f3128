// What counts as this computer for the browser's proxy: the addresses of its
// own interfaces, public ones too, the prefixes its local routes bring, and
// its names under "localhost", which the proxy answers itself; judged again
// when a dial is answered and whenever those addresses change.

#include "Core/WebProxy/WebConnectionProxy.h"

#include "EchoServer.h"
#include "LoopbackHttpServer.h"
#include "OwnNetworkNamespace.h"
#include "ProxyExchange.h"

#include <QCoroTask>
#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>

using namespace vosk;
using namespace proxytests;
using testsupport::HttpResponder;
namespace ownNetwork = testsupport::OwnNetworkNamespace;

namespace {

// A server that says which one it is, on the address and port given.
std::unique_ptr<testsupport::LoopbackHttpServer> namedServer(const QHostAddress& address, const QByteArray& name,
                                                             quint16 port = 0)
{
    std::unique_ptr<testsupport::LoopbackHttpServer> server;
    try {
        server = std::make_unique<testsupport::LoopbackHttpServer>(std::make_unique<QTcpServer>(), address, port);
    } catch (const std::runtime_error&) {
        return nullptr;
    }
    server->setFallback([name](const testsupport::HttpRequest&, std::shared_ptr<HttpResponder> responder) { responder->respond(200, name); });
    return server;
}

// Programs bound to all addresses, as development servers are: one speaks
// HTTP, one takes tunnels.
struct ServersEverywhere {
    std::unique_ptr<testsupport::LoopbackHttpServer> http = namedServer(QHostAddress::Any, "this computer");
    EchoServer tunnelEnd{QHostAddress::Any};

    QByteArray plainAt(const QString& host) const
    {
        return plainRequest("GET", QUrl(QStringLiteral("http://%1:%2/dev-secret").arg(host).arg(http->port())));
    }
    QByteArray tunnelTo(const QString& host) const
    {
        return connectRequest(host.toLatin1() + ':' + QByteArray::number(tunnelEnd.port()));
    }
};

// The head of the proxy's answer to a CONNECT, as soon as it came: a tunnel
// it opened stays open until the answer is read.
ProxiedAnswer tunnelAnswer(quint16 proxyPort, const QByteArray& request)
{
    ProxyClient tunnel(proxyPort);
    if (!tunnel.send(request) || !tunnel.readUntil("\r\n\r\n"))
        return {};
    return ProxiedAnswer{tunnel.received()};
}

const QHostAddress addedWhileHeld(QStringLiteral("203.0.113.8"));

// This computer's public-looking addresses, as written and by name; the
// names resolve, the addresses are judged, as the web tools judge them.
duzudevi::WebAddressPolicy ownAddressPolicy()
{
    return duzudevi::WebAddressPolicy{testsupport::nameTableResolver({{QStringLiteral("own.test"), {ownNetwork::publicIPv4}},
                                                                      {QStringLiteral("own6.test"), {ownNetwork::globalIPv6}}}),
                                      duzudevi::WebAddressPolicy::publicOnly().mayConnectTo};
}

const QStringList ownHosts{ownNetwork::publicIPv4.toString(), u'[' + ownNetwork::globalIPv6.toString() + u']',
                           QStringLiteral("own.test"), QStringLiteral("own6.test")};

void giveThisComputerItsAddresses()
{
    ownNetwork::addAddress(ownNetwork::publicIPv4);
    ownNetwork::addAddress(ownNetwork::globalIPv6);
}

} // namespace

TEST(WebConnectionProxyThisComputer, AHeldPublicPageReachesNoAddressOfThisComputersInterfaces)
{
    if (!ownNetwork::isInside())
        return ownNetwork::runThisTestInside();
    giveThisComputerItsAddresses();
    ServersEverywhere servers;
    WebConnectionProxy proxy(ownAddressPolicy());
    ASSERT_TRUE(proxy.start());
    proxy.beginHold(false);

    const auto expectRefused = [&](const QString& host) {
        SCOPED_TRACE(host.toStdString());
        EXPECT_EQ(exchange(proxy.port(), servers.plainAt(host)).status(), 403);
        EXPECT_EQ(tunnelAnswer(proxy.port(), servers.tunnelTo(host)).status(), 403);
    };
    for (const QString& host : ownHosts)
        expectRefused(host);
    // The interfaces are read again once they change, the page held all the while.
    ownNetwork::addAddress(addedWhileHeld);
    expectRefused(addedWhileHeld.toString());

    EXPECT_TRUE(servers.http->requests().isEmpty());
    EXPECT_EQ(servers.tunnelEnd.connections(), 0);
}

// As for loopback: a page on this computer, or none held, reaches them.
TEST(WebConnectionProxyThisComputer, APageOnThisComputerAndAFreeOneReachItsInterfacesAddresses)
{
    if (!ownNetwork::isInside())
        return ownNetwork::runThisTestInside();
    giveThisComputerItsAddresses();
    ServersEverywhere servers;
    WebConnectionProxy proxy(ownAddressPolicy());
    ASSERT_TRUE(proxy.start());

    const WebConnectionProxy::HoldId hold = proxy.beginHold(true);
    for (const bool held : {true, false}) {
        for (const QString& host : ownHosts) {
            SCOPED_TRACE(host.toStdString() + (held ? ", held" : ", free"));
            EXPECT_EQ(exchange(proxy.port(), servers.plainAt(host)).body(), "this computer");
            EXPECT_EQ(tunnelAnswer(proxy.port(), servers.tunnelTo(host)).status(), 200);
        }
        proxy.endHold(hold);
    }
}

namespace {

// Prefixes that no interface has an address in, which local routes bring to
// this computer all the same.
const QStringList routedHere{QStringLiteral("198.51.100.0/24"), QStringLiteral("2001:db8:5::/64")};
const QHostAddress inRoutedPrefix(QStringLiteral("198.51.100.9"));
const QHostAddress inRoutedIPv6Prefix(QStringLiteral("2001:db8:5::9"));
const QString routedWhileHeld = QStringLiteral("192.0.2.0/24");
const QHostAddress inRoutedWhileHeld(QStringLiteral("192.0.2.9"));

void routeHere(const QString& prefix)
{
    const QString family = prefix.contains(u':') ? QStringLiteral("-6") : QStringLiteral("-4");
    ownNetwork::runIp({family, QStringLiteral("route"), QStringLiteral("add"), QStringLiteral("local"), prefix,
                       QStringLiteral("dev"), QStringLiteral("lo")});
}

QString hostOf(const QHostAddress& address)
{
    return address.protocol() == QAbstractSocket::IPv6Protocol ? u'[' + address.toString() + u']' : address.toString();
}

} // namespace

TEST(WebConnectionProxyThisComputer, APrefixALocalRouteBringsHereIsRefusedToAHeldPage)
{
    if (!ownNetwork::isInside())
        return ownNetwork::runThisTestInside();
    for (const QString& prefix : routedHere)
        routeHere(prefix);
    ServersEverywhere servers;
    WebConnectionProxy proxy(duzudevi::WebAddressPolicy{
        testsupport::nameTableResolver({{QStringLiteral("routed.test"), {inRoutedPrefix}}}),
        duzudevi::WebAddressPolicy::publicOnly().mayConnectTo});
    ASSERT_TRUE(proxy.start());
    const auto expectRefused = [&](const QString& host) {
        SCOPED_TRACE(host.toStdString());
        EXPECT_EQ(exchange(proxy.port(), servers.plainAt(host)).status(), 403);
        EXPECT_EQ(tunnelAnswer(proxy.port(), servers.tunnelTo(host)).status(), 403);
    };
    const QStringList hosts{hostOf(inRoutedPrefix), hostOf(inRoutedIPv6Prefix), QStringLiteral("routed.test")};

    const WebConnectionProxy::HoldId hold = proxy.beginHold(false);
    for (const QString& host : hosts)
        expectRefused(host);
    routeHere(routedWhileHeld);
    expectRefused(hostOf(inRoutedWhileHeld));
    EXPECT_TRUE(servers.http->requests().isEmpty());
    EXPECT_EQ(servers.tunnelEnd.connections(), 0);

    // Refused as this computer, not for want of a way there: free, the page reaches them.
    proxy.endHold(hold);
    for (const QString& host : hosts + QStringList{hostOf(inRoutedWhileHeld)})
        EXPECT_EQ(exchange(proxy.port(), servers.plainAt(host)).body(), "this computer") << host.toStdString();
}

namespace {

// An address whose dial waits until the test gives it to this computer: its
// route sends the first packet round the loopback interface, where nothing
// takes it, and the kernel sends it again a moment later.
const QString dialledPrefix = QStringLiteral("203.0.113.0/24");
const QHostAddress dialledAddress(QStringLiteral("203.0.113.9"));
const QHostAddress dialSource(QStringLiteral("192.0.2.1"));

void routeWithoutAnswer()
{
    ownNetwork::addAddress(dialSource);
    ownNetwork::runIp({QStringLiteral("route"), QStringLiteral("add"), dialledPrefix, QStringLiteral("dev"), QStringLiteral("lo"),
                       QStringLiteral("src"), dialSource.toString()});
}

// Whether a connection to the address and port has sent its first packet
// and waits for the answer (SYN_SENT), as the kernel lists its sockets.
bool isDialling(const QHostAddress& address, quint16 port)
{
    QFile sockets(QStringLiteral("/proc/net/tcp"));
    if (!sockets.open(QIODevice::ReadOnly))
        return false;
    // The kernel writes the address as it lies in memory, in network order.
    const QByteArray remote = QByteArray::number(qToBigEndian(address.toIPv4Address()), 16).rightJustified(8, '0').toUpper()
        + ':' + QByteArray::number(port, 16).rightJustified(4, '0').toUpper();
    const QByteArray synSent = "02";
    for (const QByteArray& line : sockets.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() > 3 && fields[2] == remote && fields[3] == synSent)
            return true;
    }
    return false;
}

} // namespace

TEST(WebConnectionProxyThisComputer, AnAddressThatBecomesThisComputersWhileItIsDialledIsRefused)
{
    if (!ownNetwork::isInside())
        return ownNetwork::runThisTestInside();
    routeWithoutAnswer();
    ServersEverywhere servers;
    WebConnectionProxy proxy(ownAddressPolicy());
    ASSERT_TRUE(proxy.start());
    proxy.beginHold(false);
    const QString host = dialledAddress.toString();
    ProxyClient plain(proxy.port());
    ProxyClient tunnel(proxy.port());
    ASSERT_TRUE(plain.send(askingToClose(servers.plainAt(host))));
    ASSERT_TRUE(tunnel.send(servers.tunnelTo(host)));
    // Judged public, and dialled.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        return isDialling(dialledAddress, servers.http->port()) && isDialling(dialledAddress, servers.tunnelEnd.port());
    }));

    ownNetwork::addAddress(dialledAddress);

    EXPECT_EQ(plain.readToEnd().status(), 403);
    ASSERT_TRUE(tunnel.readUntil("\r\n\r\n"));
    EXPECT_EQ(ProxiedAnswer{tunnel.received()}.status(), 403);
    const std::optional<WebConnectionProxy::Failure> failure
        = proxy.failureFor(QUrl(QStringLiteral("http://%1:%2/dev-secret").arg(host).arg(servers.http->port())));
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->engineError, QStringLiteral("ERR_BLOCKED_BY_CLIENT"));
    EXPECT_TRUE(servers.http->requests().isEmpty());
}

namespace {

// No address can be reached from this namespace before it is this
// computer's, so the public stand-in plays the server at 203.0.113.7 and is
// judged as that address: public until this computer takes it.
duzudevi::WebAddressPolicy standInAsOwnAddressPolicy()
{
    return duzudevi::WebAddressPolicy{testsupport::nameTableResolver({}), [](const QHostAddress& address) {
                                          return address == publicStandIn
                                              && duzudevi::WebAddressPolicy::publicOnly().mayConnectTo(ownNetwork::publicIPv4);
                                      }};
}

} // namespace

TEST(WebConnectionProxyThisComputer, AHeldPagesTunnelEndsWhenItsAddressBecomesThisComputers)
{
    if (!ownNetwork::isInside())
        return ownNetwork::runThisTestInside();
    EchoServer farEnd(publicStandIn);
    WebConnectionProxy proxy(standInAsOwnAddressPolicy());
    ASSERT_TRUE(proxy.start());
    proxy.beginHold(false);
    ProxyClient tunnel(proxy.port());
    ASSERT_TRUE(tunnel.send(connectRequest(farEnd.authority())));
    ASSERT_TRUE(tunnel.readUntil("Established\r\n\r\n"));
    tunnel.socket().write("still public");
    ASSERT_TRUE(tunnel.readUntil("still public"));

    ownNetwork::addAddress(ownNetwork::publicIPv4);

    EXPECT_TRUE(testsupport::waitUntil([&] { return tunnel.socket().state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_EQ(tunnelAnswer(proxy.port(), connectRequest(farEnd.authority())).status(), 403);
}

namespace {

// A name server that places every name elsewhere (on the public stand-in),
// and counts what it is asked.
struct PlacingElsewhere {
    std::shared_ptr<std::atomic<int>> asked = std::make_shared<std::atomic<int>>(0);

    duzudevi::WebAddressPolicy policy() const
    {
        return duzudevi::WebAddressPolicy{[asked = asked](QString host) {
                                              asked->fetch_add(1);
                                              return testsupport::nameTableResolver({{host, {publicStandIn}}})(host);
                                          },
                                          standInPolicy().mayConnectTo};
    }
};

const QStringList loopbackNames{QStringLiteral("localhost"), QStringLiteral("localhost."), QStringLiteral("app.localhost"),
                                QStringLiteral("APP.LocalHost"), QStringLiteral("app.localhost.")};

} // namespace

TEST(WebConnectionProxyThisComputer, ItsNamesLeadToLoopbackWithoutAskingAResolver)
{
    // This computer's server and the one elsewhere on the same port, as a
    // name placed elsewhere would lead there.
    std::unique_ptr<testsupport::LoopbackHttpServer> elsewhere;
    std::unique_ptr<testsupport::LoopbackHttpServer> local;
    for (int attempt = 0; attempt < 20 && !local; ++attempt) {
        elsewhere = namedServer(publicStandIn, "elsewhere");
        local = namedServer(thisComputer, "this computer", elsewhere->port());
    }
    ASSERT_TRUE(local);
    EchoServer localTunnelEnd;
    const PlacingElsewhere nameServer;
    WebConnectionProxy proxy(nameServer.policy());
    ASSERT_TRUE(proxy.start());
    const auto get = [&](const QString& name) {
        return exchange(proxy.port(), plainRequest("GET", QUrl(QStringLiteral("http://%1:%2/").arg(name).arg(local->port()))));
    };

    for (const QString& name : loopbackNames) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(get(name).body(), "this computer");
        EXPECT_EQ(tunnelAnswer(proxy.port(), connectRequest(name.toLatin1() + ':' + QByteArray::number(localTunnelEnd.port()))).status(),
                  200);
    }
    // A page that is itself on this computer by its name reaches this
    // computer, not wherever a name server would place that name.
    const WebConnectionProxy::HoldId localPage = proxy.beginHold(true);
    for (const QString& name : loopbackNames)
        EXPECT_EQ(get(name).body(), "this computer") << name.toStdString();
    proxy.updateHold(localPage, false);
    for (const QString& name : loopbackNames)
        EXPECT_EQ(get(name).status(), 403) << name.toStdString();
    EXPECT_EQ(nameServer.asked->load(), 0);
    EXPECT_TRUE(elsewhere->requests().isEmpty());

    // A name that only contains "localhost" is an ordinary one.
    EXPECT_EQ(get(QStringLiteral("app.localhost.example")).body(), "elsewhere");
    EXPECT_EQ(nameServer.asked->load(), 1);
}

// A development server that listens on ::1 alone loads by its name too.
TEST(WebConnectionProxyThisComputer, ItsNamesReachAServerOnIPv6LoopbackAlone)
{
    const std::unique_ptr<testsupport::LoopbackHttpServer> server
        = namedServer(QHostAddress(QHostAddress::LocalHostIPv6), "IPv6 loopback");
    ASSERT_TRUE(server);
    const PlacingElsewhere nameServer;
    WebConnectionProxy proxy(nameServer.policy());
    ASSERT_TRUE(proxy.start());

    const QUrl url(QStringLiteral("http://app.localhost:%1/").arg(server->port()));
    EXPECT_EQ(exchange(proxy.port(), plainRequest("GET", url)).body(), "IPv6 loopback");
    EXPECT_EQ(nameServer.asked->load(), 0);
}
