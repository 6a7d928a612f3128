#pragma once

#include <QSslServer>
#include <QString>
#include <QUrl>

namespace testsupport {

// A TLS listener on 127.0.0.1 whose certificate nobody trusts: a fresh
// self-signed one that the openssl command line makes for each server.
// Clients that check certificates (all of ours) must fail the handshake.
// It runs on the thread that made it, which must run an event loop.
class SelfSignedTlsServer {
public:
    SelfSignedTlsServer();

    // Why it is not listening (no TLS backend, no openssl); empty when it is.
    const QString& unavailableReason() const { return m_unavailableReason; }
    QUrl url(const QString& path) const;

private:
    QSslServer m_server;
    QString m_unavailableReason;
};

} // namespace testsupport
