#pragma once

#include <QHostAddress>
#include <QList>
#include <QPair>

#include <optional>

// The prefixes the kernel's local routing table delivers to this computer
// (routes of type `local`, IPv4 and IPv6): one for each address of its
// interfaces, and any a program added, such as
// "ip route add local 198.51.100.0/24 dev lo", which no interface shows.
// Other tables are left out: their `local` routes serve only the packets a
// rule sends there (a transparent proxy's marked ones), and counting them
// would make every address this computer's.
namespace duzudevi::LocalRoutes {

// Each as an address and its prefix length, as QHostAddress::parseSubnet
// gives one; none when the kernel could not be asked.
std::optional<QList<QPair<QHostAddress, int>>> read();

// Whether the kernel's route for a packet this process sends to the address
// (its rules' and tables' answer, as for a connection) is `local`: the
// address is this computer, whatever prefix brought it, though no socket
// names it as its source. Nothing when the kernel could not be asked.
std::optional<bool> deliversHere(const QHostAddress& address);

} // namespace duzudevi::LocalRoutes
