#include "Core/WebProxy/UpstreamDialer.h"

#include "Foundation/LocalRoutes.h"

#include <QThread>

namespace vosk {

namespace {

// The kernel gives a connection to one of this computer's own addresses
// that address as its source too: so a connection made while its address
// was this computer's is told, though the address went again before the
// connection was judged. One to an address that a prefix on the loopback
// interface (or a local route with a source of its own) brings takes the
// prefix's own address as its source: the kernel's route to it tells,
// whatever the prefix. Where the kernel cannot be asked, it may be. A
// loopback address is this computer's for good, and was judged as itself.
bool reachedThisComputer(const QTcpSocket& socket)
{
    const QHostAddress peer = socket.peerAddress();
    if (socket.localAddress().isEqual(peer, QHostAddress::TolerantConversion))
        return true;
    return !peer.isLoopback() && duzudevi::LocalRoutes::deliversHere(peer).value_or(true);
}

} // namespace

UpstreamDialer::UpstreamDialer(QList<QHostAddress> addresses, quint16 port, std::shared_ptr<const ConnectionRule> rule,
                               std::chrono::milliseconds wait, qint64 readBufferSize, QObject* parent)
    : QObject(parent)
    , m_addresses(std::move(addresses))
    , m_port(port)
    , m_rule(std::move(rule))
    , m_readBufferSize(readBufferSize)
{
    m_deadline.setSingleShot(true);
    m_deadline.setInterval(wait);
    connect(&m_deadline, &QTimer::timeout, this, [this] {
        dropSocket();
        emit failed(ProxyRefusal::timedOut());
    });
}

void UpstreamDialer::start()
{
    Q_ASSERT(thread() == QThread::currentThread());
    m_deadline.start();
    tryNext();
}

void UpstreamDialer::cancel()
{
    m_deadline.stop();
    m_next = m_addresses.size();
    dropSocket();
}

QTcpSocket* UpstreamDialer::takeSocket()
{
    QTcpSocket* socket = m_socket;
    m_socket = nullptr;
    return socket;
}

QHostAddress UpstreamDialer::currentAddress() const
{
    return m_current;
}

void UpstreamDialer::takeConnection()
{
    m_deadline.stop();
    const quint16 port = m_socket->peerPort();
    // The kernel is asked only where loopback is refused.
    const bool allowed = m_rule->allows(m_socket->peerAddress(), port)
        && (m_rule->allows(QHostAddress(QHostAddress::LocalHost), port) || !reachedThisComputer(*m_socket));
    if (!allowed) {
        dropSocket();
        emit failed(ProxyRefusal::blocked());
        return;
    }
    m_socket->disconnect(this);
    emit connected();
}

void UpstreamDialer::dropSocket()
{
    if (!m_socket)
        return;
    m_socket->disconnect(this);
    m_socket->abort();
    m_socket->deleteLater();
}

void UpstreamDialer::tryNext()
{
    if (m_next >= m_addresses.size()) {
        m_deadline.stop();
        emit failed(m_lastFailure);
        return;
    }
    m_current = m_addresses[m_next++];
    auto* socket = new QTcpSocket(this);
    m_socket = socket;
    socket->setReadBufferSize(m_readBufferSize);
    connect(socket, &QTcpSocket::connected, this, &UpstreamDialer::takeConnection);
    connect(socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        m_lastFailure = ProxyRefusal::ofSocketError(error);
        dropSocket();
        tryNext();
    });
    socket->connectToHost(m_current, m_port);
}

} // namespace vosk
