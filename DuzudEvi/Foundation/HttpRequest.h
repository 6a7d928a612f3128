#pragma once

#include "Foundation/HttpHeaders.h"
#include "Foundation/HttpRedirectRule.h"

#include <QByteArray>
#include <QHostAddress>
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
    // When set, the body is streamed from this file, opened as the request
    // goes out (body is then not looked at), so a large upload never sits in
    // memory.
    std::optional<QString> bodyFile;

    // No limit on the whole exchange: the idle (or first-byte) limit alone
    // ends a server gone quiet, and an answer may stream for as long as it
    // keeps sending.
    static constexpr std::chrono::milliseconds unlimited = std::chrono::milliseconds::max();

    // The longest silence between two signs of progress, either way. Holds
    // taken on the exchange suspend it.
    std::chrono::milliseconds idleTimeout{60'000};
    // When set, the longest wait from the start until the head of the final
    // answer arrives, whatever progress comes before it; the idle limit then
    // runs only from the head on. Holds do not suspend it.
    std::optional<std::chrono::milliseconds> firstByteTimeout;
    // The longest the whole exchange may take, redirects included.
    std::chrono::milliseconds totalTimeout{300'000};
    // A body past this fails the exchange instead of filling memory; the
    // bytes up to the cap still reach a listener of the exchange.
    qint64 maximumBodyBytes = 16 * 1024 * 1024;

    // With false, a redirect is not followed at all: its 3xx answer comes
    // back as the response, for callers that check every hop themselves.
    bool followsRedirects = true;
    // When set, the exchange follows redirects itself by this rule, one hop
    // at a time, in place of the same-origin rule (followsRedirects is then
    // not looked at).
    std::optional<HttpRedirectRule> redirectRule;
    // The server's name when the URL names the server by an address that
    // the caller looked up and checked itself: TLS sends this name and checks
    // the certificate against it, and the Host header carries it. The request
    // then goes over HTTP/1.1, since HTTP/2 would name the address instead.
    std::optional<QString> serverName;
    // With false, cookies are neither sent nor kept.
    bool usesCookies = true;

    void setHeader(const QByteArray& name, const QByteArray& value) { HttpHeaderList::set(headers, name, value); }

    // The same request sent to an address its host was looked up to: the
    // server keeps its name (serverName). A host written as an address is
    // already the one to connect to.
    HttpRequest sentTo(const QHostAddress& address) const;

    // Redirects stay within the origin (scheme, host and port), so headers
    // such as Authorization never reach another host and https never turns
    // into http: Qt's default would forward them. With a redirect rule, Qt
    // follows none and the exchange takes each hop. Nothing comes from a cache.
    // The options above apply.
    QNetworkRequest networkRequest() const;

    bool operator==(const HttpRequest&) const = default;
};

} // namespace duzudevi
