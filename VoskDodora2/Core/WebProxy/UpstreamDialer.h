#pragma once

#include "Core/WebProxy/ProxyRefusal.h"

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <chrono>

namespace vosk {

// Connects to the first of a host's judged addresses that answers, trying
// them in turn, all within one wait; never to any other address.
//
// Lives on the proxy thread.
class UpstreamDialer final : public QObject {
    Q_OBJECT

public:
    UpstreamDialer(QList<QHostAddress> addresses, quint16 port, std::chrono::milliseconds wait, qint64 readBufferSize,
                   QObject* parent);

    void start();
    // Gives up: no signal comes after this.
    void cancel();
    // The address it is connecting to, or connected to.
    QHostAddress currentAddress() const;
    // Once connected: the socket, which the caller adopts.
    QTcpSocket* takeSocket();

signals:
    void connected();
    void failed(const vosk::ProxyRefusal& refusal);

private:
    void tryNext();
    void dropSocket();

    QList<QHostAddress> m_addresses;
    quint16 m_port;
    qint64 m_readBufferSize;
    qsizetype m_next = 0;
    QHostAddress m_current;
    QPointer<QTcpSocket> m_socket;
    QTimer m_deadline;
    ProxyRefusal m_lastFailure = ProxyRefusal::upstream(QStringLiteral("ERR_CONNECTION_FAILED"));
};

} // namespace vosk
