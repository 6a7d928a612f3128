#pragma once

#include <QHostAddress>
#include <QString>
#include <QStringList>

// A test that needs this computer to have addresses beyond loopback runs
// again, in a copy of its program, inside user and network namespaces of its
// own (bubblewrap's), where it may give the loopback interface more
// addresses: nothing it adds is seen outside, and no other program answers
// at them. The copy keeps the right to change its network (CAP_NET_ADMIN)
// as the user it runs as, root or not.
//
//     TEST(Suite, Name)
//     {
//         if (!OwnNetworkNamespace::isInside())
//             return OwnNetworkNamespace::runThisTestInside();
//         OwnNetworkNamespace::addAddress(OwnNetworkNamespace::publicIPv4);
//         ...
//     }
namespace testsupport::OwnNetworkNamespace {

// Addresses the web tools' policy counts as public but for being this
// computer's own, as a server's public address or a global IPv6 address
// from the router would be.
inline const QHostAddress publicIPv4{QStringLiteral("203.0.113.7")};
inline const QHostAddress globalIPv6{QStringLiteral("2001:db8::7")};

// Whether this process is the copy inside the namespaces.
bool isInside();
// Outside: runs the current test in the copy, prints what the copy printed,
// and fails where it failed; skips, saying why, where this machine cannot
// make the namespaces (a kernel without user namespaces).
void runThisTestInside();
// Inside: gives the loopback interface one more address, as
// "ip address add <address>/<prefix> dev lo" would; throws
// std::runtime_error with the kernel's reason when it refuses.
void addAddress(const QHostAddress& address, int prefixLength = -1);
// Inside: runs iproute2's ip with these arguments, as for
// "ip route add local 198.51.100.0/24 dev lo"; throws std::runtime_error
// with what it printed when it fails.
void runIp(const QStringList& arguments);

} // namespace testsupport::OwnNetworkNamespace
