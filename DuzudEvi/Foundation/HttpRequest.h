#pragma once

#include "Foundation/HttpHeaders.h"

#include <QByteArray>
#include <QNetworkRequest>
#include <QUrl>

#include <chrono>
#include <optional>

namespace duzudevi {

// One HTTP request with the limits it is sent under. The limits are on by
// default: no request of the library waits or reads without bound.
struct HttpRequest {
    QUrl url;
    QByteArray method = QByteArrayLiteral("GET");
    HttpHeaders headers;
    // Absent: the request goes without a body (present but empty is a body
    // of length zero).
    std::optional<QByteArray> body;

    // The longest silence between two signs of progress, either way.
    std::chrono::milliseconds idleTimeout{60'000};
    // The longest the whole exchange may take, redirects included.
    std::chrono::milliseconds totalTimeout{300'000};
    // A body past this fails the exchange instead of filling memory.
    qint64 maximumBodyBytes = 16 * 1024 * 1024;

    void setHeader(const QByteArray& name, const QByteArray& value) { HttpHeaderList::set(headers, name, value); }

    // Redirects stay within the origin (scheme, host and port), so headers
    // such as Authorization never reach another host and https never turns
    // into http: Qt's default would forward them. Nothing comes from a cache.
    QNetworkRequest networkRequest() const;

    bool operator==(const HttpRequest&) const = default;
};

} // namespace duzudevi
