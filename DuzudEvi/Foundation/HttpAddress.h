#pragma once

#include <QString>
#include <QUrl>

// What the library does with the address of an HTTP request before it sends
// or logs it.
namespace duzudevi::HttpAddress {

// Whether credentials (keys, tokens, sign-in codes) may travel to this
// address: https, or plain http to this machine's loopback interface.
bool mayCarryCredentials(const QUrl& url);

// The address as logs and messages show it: without its query, fragment and
// user info, where keys and passwords may sit.
QString forLog(const QUrl& url);

} // namespace duzudevi::HttpAddress
