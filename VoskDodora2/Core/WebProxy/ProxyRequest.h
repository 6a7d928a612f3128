#pragma once

#include "Core/WebProxy/HttpHead.h"
#include "Core/WebProxy/MessageBodyEnd.h"

#include <QByteArray>
#include <QString>

#include <variant>

namespace vosk {

// Where a request asks the proxy to connect.
struct ProxyTarget {
    QString host; // in lower case; an IPv6 address without its brackets
    quint16 port = 0;
};

// A request the proxy takes: a plain HTTP request in absolute form
// ("GET http://host:port/path HTTP/1.1"), or a CONNECT to host:port for a
// tunnel (https, WebSockets).
struct ProxyRequest {
    enum class Kind { plain, tunnel };

    Kind kind = Kind::plain;
    QByteArray method;
    ProxyTarget target;
    QByteArray originForm; // a plain request's path and query, as it goes upstream
    HttpHead head;
    // What the failure log keeps its failure under.
    QString failureKey;
    // Where a plain request's body ends, and with it where its client's next request begins.
    MessageBodyEnd bodyEnd = MessageBodyEnd::none();
    // Whether its client's connection may carry another request once this
    // one is answered: HTTP/1.1, with no "close" for either hop.
    bool keepsConnection = false;

    // Whether its server's connection may carry the client's next request
    // too: a plain request without a body (which can go out again, should
    // the server have closed a kept connection as it went out) on a client
    // connection that is kept.
    bool mayKeepServerConnection() const { return kind == Kind::plain && keepsConnection && bodyEnd.isComplete(); }
};

// The request of a head, or the status of the answer that refuses it (400
// for anything but those two forms, an address with credentials in it, a
// malformed host or port, or a plain request whose body's end is in doubt).
std::variant<ProxyRequest, int> readProxyRequest(HttpHead head);

// Whether the head's Connection or Proxy-Connection fields say "close".
bool asksToClose(const HttpHead& head);

// A plain request's head for its server: in origin form, without the fields
// of the client's connection to the proxy, with one Host field, the target's
// (whatever Host fields the client sent), for one request only unless its
// server's connection may be kept.
QByteArray upstreamRequestHead(const ProxyRequest& request);

} // namespace vosk
