#pragma once

#include <QAbstractSocket>
#include <QByteArray>
#include <QString>

namespace vosk {

// The answer the proxy gives in place of a server's: its status, and the
// engine's name for the failure it stands for (empty where the request
// itself was at fault and nothing is recorded).
struct ProxyRefusal {
    int status = 0;
    QString engineError;

    static ProxyRefusal refusedRequest(int status) { return {status, {}}; }
    static ProxyRefusal blocked() { return {403, QStringLiteral("ERR_BLOCKED_BY_CLIENT")}; }
    static ProxyRefusal nameNotResolved() { return {502, QStringLiteral("ERR_NAME_NOT_RESOLVED")}; }
    static ProxyRefusal timedOut() { return {504, QStringLiteral("ERR_CONNECTION_TIMED_OUT")}; }
    static ProxyRefusal upstream(const QString& engineError) { return {502, engineError}; }
    // A request without its profile's credential (see ProxyShares): the
    // engine asks its page for one and sends the request again.
    static ProxyRefusal credentialAsked() { return {407, {}}; }
    // A page that holds as many connections as its pool may (see ConnectionPools).
    static ProxyRefusal tooManyConnections() { return {503, QStringLiteral("ERR_INSUFFICIENT_RESOURCES")}; }
    // A connection to the server that could not be opened, or broke.
    static ProxyRefusal ofSocketError(QAbstractSocket::SocketError error);

    // The whole answer, with a small page saying what happened, for one request only.
    QByteArray response() const;
};

} // namespace vosk
