#pragma once

#include "Foundation/HttpRequest.h"

#include <QString>
#include <QUrl>

#include <chrono>
#include <optional>

// Requests to a build machine's own address. The instance token goes only to
// an https address with a host and neither query nor fragment (plain http
// only to this machine's loopback), and never follows a redirect elsewhere.
namespace vosk::BuildMachineAddress {

// The machine's address followed by the path as text; none when it is not
// such an address.
std::optional<QUrl> url(const QString& apiUrl, const QString& path);

// A request with the instance's bearer token and the time-out as both the
// idle and the total limit.
duzudevi::HttpRequest request(const QUrl& url, const QByteArray& method, const QString& token,
                              std::chrono::seconds timeout);

} // namespace vosk::BuildMachineAddress
