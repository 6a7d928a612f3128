#pragma once

class QHostAddress;

// The addresses at which a connection reaches this computer: loopback, and
// every address of its own network interfaces, IPv4 and IPv6, up or down. A
// program bound to all addresses, as development servers are, answers at each
// of them, a public one included (a global IPv6 address from the router, a
// public IPv4 address of a server). On a loopback interface an address brings
// its whole prefix, which the kernel routes to this computer; so does every
// route of the kernel's local table (LocalRoutes), which no interface need
// show ("ip route add local 198.51.100.0/24 dev lo").
//
// The interfaces and routes are read again whenever the kernel reports that
// they changed: each question first takes the kernel's notices, a call that
// costs next to nothing when none came, so it answers for this computer as it
// stands when it is asked. Whoever must act on a change as it comes hears it
// from ThisComputerAddressChanges. Any thread.
namespace duzudevi::ThisComputerAddresses {

bool contains(const QHostAddress& address);

} // namespace duzudevi::ThisComputerAddresses
