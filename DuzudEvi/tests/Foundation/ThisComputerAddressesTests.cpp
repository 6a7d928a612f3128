// Which addresses reach this computer, and what the web tools' policy makes
// of them, in a network namespace where this computer has public-looking
// addresses of its own, and prefixes that only its local routes bring.

#include "OwnNetworkNamespace.h"
#include "RunTask.h"

#include "Foundation/ThisComputerAddressChanges.h"
#include "Foundation/ThisComputerAddresses.h"
#include "Foundation/WebAddressPolicy.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

using namespace duzudevi;
namespace ownNetwork = testsupport::OwnNetworkNamespace;

namespace {

const QHostAddress loopbackPrefixAddress(QStringLiteral("198.51.100.1"));
// Another address of that prefix, on no interface: the kernel delivers it here all the same.
const QHostAddress inLoopbackPrefix(QStringLiteral("198.51.100.77"));
const QHostAddress publicServer(QStringLiteral("93.184.216.34"));

bool connects(const QHostAddress& address, quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(address, port);
    return socket.waitForConnected(testsupport::hangLimitInMilliseconds);
}

} // namespace

TEST(ThisComputerAddresses, AnInterfacesAddressIsThisComputerFromTheMomentItIsAdded)
{
    if (!ownNetwork::isInside())
        return ownNetwork::runThisTestInside();
    const WebAddressPolicy policy = WebAddressPolicy::publicOnly();
    const QList<QHostAddress> added{ownNetwork::publicIPv4, ownNetwork::globalIPv6, inLoopbackPrefix};
    for (const QHostAddress& address : added) {
        SCOPED_TRACE(address.toString().toStdString());
        // Public, as long as no interface here has it.
        ASSERT_FALSE(ThisComputerAddresses::contains(address));
        ASSERT_TRUE(policy.mayConnectTo(address));
    }
    EXPECT_TRUE(ThisComputerAddresses::contains(QHostAddress(QHostAddress::LocalHost)));
    EXPECT_TRUE(ThisComputerAddresses::contains(QHostAddress(QHostAddress::LocalHostIPv6)));

    ownNetwork::addAddress(ownNetwork::publicIPv4);
    ownNetwork::addAddress(ownNetwork::globalIPv6);
    ownNetwork::addAddress(loopbackPrefixAddress, 24);

    QTcpServer everywhere;
    ASSERT_TRUE(everywhere.listen(QHostAddress::Any));
    for (const QHostAddress& address : added) {
        SCOPED_TRACE(address.toString().toStdString());
        ASSERT_TRUE(connects(address, everywhere.serverPort())) << "the address does not reach this computer";
        EXPECT_TRUE(ThisComputerAddresses::contains(address));
        EXPECT_FALSE(policy.mayConnectTo(address));
        // Redirected to from a public server, never; from a server of this computer, as to its neighbour.
        EXPECT_FALSE(policy.allowsRedirect({publicServer}, {address}));
        EXPECT_TRUE(policy.allowsRedirect({QHostAddress(QHostAddress::LocalHost)}, {address}));
    }
    EXPECT_FALSE(policy.mayConnectTo(QHostAddress(QStringLiteral("::ffff:") + ownNetwork::publicIPv4.toString())));
    EXPECT_TRUE(policy.mayConnectTo(publicServer));
}

namespace {

struct LocalRoute {
    QString prefix;
    QHostAddress inside;
};

const QList<LocalRoute> localRoutes{{QStringLiteral("198.51.100.0/24"), QHostAddress(QStringLiteral("198.51.100.9"))},
                                    {QStringLiteral("2001:db8:5::/64"), QHostAddress(QStringLiteral("2001:db8:5::9"))}};

} // namespace

TEST(ThisComputerAddresses, APrefixALocalRouteBringsIsThisComputerAndItsChangeIsHeard)
{
    if (!ownNetwork::isInside())
        return ownNetwork::runThisTestInside();
    const WebAddressPolicy policy = WebAddressPolicy::publicOnly();
    ThisComputerAddressChanges changes;
    int changesHeard = 0;
    QObject::connect(&changes, &ThisComputerAddressChanges::changed, [&] { ++changesHeard; });
    QTcpServer everywhere;
    ASSERT_TRUE(everywhere.listen(QHostAddress::Any));

    for (const LocalRoute& route : localRoutes) {
        SCOPED_TRACE(route.prefix.toStdString());
        ASSERT_FALSE(ThisComputerAddresses::contains(route.inside));
        ASSERT_TRUE(policy.mayConnectTo(route.inside));
        const int heardBefore = changesHeard;

        // No interface has an address in it.
        ownNetwork::runIp({route.prefix.contains(u':') ? QStringLiteral("-6") : QStringLiteral("-4"), QStringLiteral("route"),
                           QStringLiteral("add"), QStringLiteral("local"), route.prefix, QStringLiteral("dev"),
                           QStringLiteral("lo")});

        EXPECT_TRUE(testsupport::waitUntil([&] { return changesHeard > heardBefore; }));
        ASSERT_TRUE(connects(route.inside, everywhere.serverPort())) << "the prefix does not reach this computer";
        EXPECT_TRUE(ThisComputerAddresses::contains(route.inside));
        EXPECT_FALSE(policy.mayConnectTo(route.inside));
    }
}
