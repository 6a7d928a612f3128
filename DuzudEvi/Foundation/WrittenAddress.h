#pragma once

#include <QString>

// An address's parts as its text writes them, before a URL parser
// normalizes them (a parser turns "0x7f000001" into "127.0.0.1" and drops an
// empty user name): what the checks of written hosts read.
namespace duzudevi::WrittenAddress {

// The authority (user, host and port) of an address text with "://".
QString authority(const QString& urlText);
// The host of an authority, an IPv6 address with its brackets.
QString host(const QString& authority);

} // namespace duzudevi::WrittenAddress
