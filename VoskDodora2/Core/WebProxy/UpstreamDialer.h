#pragma once

#include "Core/WebProxy/ConnectionRule.h"
#include "Core/WebProxy/ProxyRefusal.h"

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <chrono>
#include <memory>

namespace vosk {

// Connects to the first of a host's judged addresses that answers, trying
// them in turn, all within one wait; never to any other address. The rule
// judges the server it reached once more when it answers: a hold may have
// begun, or the address become this computer's, while the dial went on; a
// connection the kernel made to this computer (whose source is its peer) is
// judged as loopback's, though the address went again meanwhile, as is one
// the kernel's route to its peer delivers to this computer.
// Refused then, the dial fails as a refused address does, trying no other.
//
// Lives on the proxy thread.
class UpstreamDialer final : public QObject {
    Q_OBJECT

public:
    UpstreamDialer(QList<QHostAddress> addresses, quint16 port, std::shared_ptr<const ConnectionRule> rule,
                   std::chrono::milliseconds wait, qint64 readBufferSize, QObject* parent);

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
    void takeConnection();
    void dropSocket();

    QList<QHostAddress> m_addresses;
    quint16 m_port;
    std::shared_ptr<const ConnectionRule> m_rule;
    qint64 m_readBufferSize;
    qsizetype m_next = 0;
    QHostAddress m_current;
    QPointer<QTcpSocket> m_socket;
    QTimer m_deadline;
    ProxyRefusal m_lastFailure = ProxyRefusal::upstream(QStringLiteral("ERR_CONNECTION_FAILED"));
};

} // namespace vosk
