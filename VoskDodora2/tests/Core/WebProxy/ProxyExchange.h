#pragma once

#include "NameTableResolver.h"
#include "RunTask.h"

#include "Core/WebProxy/WebProxyLimits.h"
#include "Foundation/WebAddressPolicy.h"

#include <QByteArray>
#include <QHostAddress>
#include <QTcpSocket>
#include <QUrl>

#include <memory>

namespace proxytests {

// The loopback address that stands for a public server in these tests;
// 127.0.0.1 stands for this computer.
inline const QHostAddress publicStandIn{QStringLiteral("127.0.0.2")};
inline const QHostAddress thisComputer{QHostAddress::LocalHost};

// The table's names and the addresses written as hosts, with 127.0.0.2 the
// only address of the "public" internet.
inline duzudevi::WebAddressPolicy standInPolicy(QHash<QString, QList<QHostAddress>> names = {})
{
    return duzudevi::WebAddressPolicy{testsupport::nameTableResolver(std::move(names)),
                                      [](const QHostAddress& address) { return address == publicStandIn; }};
}

// Everything that came back on one connection to the proxy.
struct ProxiedAnswer {
    QByteArray bytes;
    bool closed = false; // the proxy closed the connection

    int status() const { return bytes.startsWith("HTTP/1.") ? bytes.mid(9, 3).toInt() : 0; }
    QByteArray head() const { return bytes.left(bytes.indexOf("\r\n\r\n") + 2); }
    QByteArray body() const { return bytes.mid(bytes.indexOf("\r\n\r\n") + 4); }
    bool hasHeadLine(const QByteArray& line) const { return head().split('\n').contains(line + '\r'); }
};

// A client connection to the proxy on the test's thread.
class ProxyClient {
public:
    explicit ProxyClient(quint16 proxyPort, qint64 readBufferSize = 0)
        : m_socket(std::make_unique<QTcpSocket>())
    {
        m_socket->setReadBufferSize(readBufferSize);
        m_socket->connectToHost(QHostAddress::LocalHost, proxyPort);
    }

    // Writes once the connection is made; false when it ended first. The
    // proxy may close a connection it took before this thread has looked at
    // it, so a wait for the open state alone could wait out the hang limit.
    bool send(const QByteArray& bytes)
    {
        if (!testsupport::waitUntil([&] { return !isConnecting(); })
            || m_socket->state() != QAbstractSocket::ConnectedState)
            return false;
        m_socket->write(bytes);
        return true;
    }

    bool isConnecting() const
    {
        return m_socket->state() == QAbstractSocket::HostLookupState
            || m_socket->state() == QAbstractSocket::ConnectingState;
    }

    // Reads until the proxy closes the connection (or the hang limit passes).
    ProxiedAnswer readToEnd()
    {
        const bool closed = testsupport::waitUntil([&] {
            m_received += m_socket->readAll();
            return m_socket->state() == QAbstractSocket::UnconnectedState;
        });
        m_received += m_socket->readAll();
        return ProxiedAnswer{m_received, closed};
    }

    // Reads until the bytes have come, keeping what follows them.
    bool readUntil(const QByteArray& expected)
    {
        return testsupport::waitUntil([&] {
            m_received += m_socket->readAll();
            return m_received.contains(expected);
        });
    }

    // Takes what has come so far.
    void readWhatCame() { m_received += m_socket->readAll(); }

    QByteArray received() const { return m_received; }
    QTcpSocket& socket() { return *m_socket; }

private:
    std::unique_ptr<QTcpSocket> m_socket;
    QByteArray m_received;
};

// The request with a field that asks the proxy to close the connection once it answered.
inline QByteArray askingToClose(QByteArray request)
{
    const qsizetype startLineEnd = request.indexOf("\r\n");
    return startLineEnd < 0 ? request : request.insert(startLineEnd + 2, "Connection: close\r\n");
}

// One request on a connection of its own, which its client asks to close
// after it, and everything that comes back until the proxy closes it.
inline ProxiedAnswer exchange(quint16 proxyPort, const QByteArray& request)
{
    ProxyClient client(proxyPort);
    if (!client.send(askingToClose(request)))
        return ProxiedAnswer{{}, client.socket().state() == QAbstractSocket::UnconnectedState};
    return client.readToEnd();
}

// A plain request as the engine writes it to its proxy.
inline QByteArray plainRequest(const QByteArray& method, const QUrl& url, const QByteArray& extraFields = {})
{
    return method + ' ' + url.toEncoded() + " HTTP/1.1\r\nHost: " + url.authority().toLatin1()
        + "\r\nProxy-Connection: keep-alive\r\nUser-Agent: proxy-tests\r\n" + extraFields + "\r\n";
}

inline QByteArray connectRequest(const QByteArray& authority)
{
    return "CONNECT " + authority + " HTTP/1.1\r\nHost: " + authority + "\r\nProxy-Connection: keep-alive\r\n\r\n";
}

// The crowding tests' limits: crowded at 5 connections, a wait given up
// after 100 ms once crowded.
inline constexpr int crowded = 5;

inline vosk::WebProxyLimits crowdingLimits()
{
    vosk::WebProxyLimits limits;
    limits.crowdedConnections = crowded;
    limits.crowdedWait = std::chrono::milliseconds(100);
    return limits;
}

// Whether the proxy still holds the client's connection; what came is dropped.
inline bool isOpen(ProxyClient& client)
{
    client.socket().readAll();
    return client.socket().state() == QAbstractSocket::ConnectedState;
}

} // namespace proxytests
