#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// What the library does with the address of an HTTP request before it sends
// or logs it.
namespace duzudevi::HttpAddress {

// Whether credentials (keys, tokens, sign-in codes) may travel to this
// address: https, or plain http to this machine's loopback interface.
bool mayCarryCredentials(const QUrl& url);

// The address as logs and messages show it: without its query, fragment and
// user info, where keys and passwords may sit.
QString forLog(const QUrl& url);

// The decoded value of the query's first item with this name; none when there
// is no such item or it has no "=" (as in a redirect that carries a code).
std::optional<QString> firstQueryValue(const QUrl& url, const QString& name);

} // namespace duzudevi::HttpAddress
