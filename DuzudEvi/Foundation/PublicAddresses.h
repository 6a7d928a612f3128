#pragma once

#include <QString>
#include <QUrl>
#include <QtGlobal>

#include <array>
#include <optional>

// What the web tools and the pages they open may reach: the public internet
// over https only. Judged on the written host and on every address a name
// resolves to (WebAddressPolicy).
class QHostAddress;

namespace duzudevi::PublicAddresses {

// The public https URL the model's text names (a bare host and path becomes
// https, http is upgraded), or none when it names anything else.
std::optional<QUrl> publicHTTPSURL(const QString& text);
// Whether a host must be refused by its text: a local or private name, IPv4
// or IPv6 address, or an address written in an unusual form.
bool isPrivateHost(const QString& host);
bool isPrivateIPv4(const std::array<quint8, 4>& octets);
// Whether an address a host name was looked up to must be refused.
bool isPrivateAddress(const QHostAddress& address);
// Whether a parsed URL's host is private in its displayed form or in the
// ASCII form the network uses (a full-width or IDN name may hide one).
bool isPrivateURLHost(const QUrl& url);
// Whether a host is written as a link-local address (169.254.0.0/16,
// fe80::/10), where a cloud machine's metadata service answers.
bool isLinkLocalHost(const QString& host);

} // namespace duzudevi::PublicAddresses
