#pragma once

#include <QHostAddress>
#include <QString>

#include <optional>

namespace vosk {

// The address a host written as an address stands for, in any form the
// system's resolver would read as one: dotted or IPv6 text, and the IPv4
// shorthands ("127.1", "2130706433", "0x7f000001", "0177.0.0.1"), so that
// none of them reaches a resolver that might answer otherwise. Nothing for
// a name. IPv6 hosts come without their brackets.
std::optional<QHostAddress> hostLiteral(const QString& host);

} // namespace vosk
