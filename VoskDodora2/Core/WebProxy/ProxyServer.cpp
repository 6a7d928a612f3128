#include "Core/WebProxy/ProxyServer.h"

#include "Core/WebProxy/ProxiedConnection.h"

#include <QThread>

namespace vosk {

ProxyServer::ProxyServer(std::shared_ptr<ConnectionRule> rule, std::shared_ptr<ProxyFailureLog> failures,
                         WebProxyLimits limits)
    : m_rule(std::move(rule))
    , m_failures(std::move(failures))
    , m_limits(limits)
    , m_listener(this)
    , m_handle(this)
{
    connect(&m_listener, &QTcpServer::newConnection, this, &ProxyServer::acceptConnections);
}

ProxyServer::~ProxyServer()
{
    m_handle.release();
}

bool ProxyServer::listen()
{
    Q_ASSERT(thread() == QThread::currentThread());
    if (!m_listener.listen(QHostAddress(QHostAddress::LocalHost), 0))
        return false;
    m_rule->setListener(m_listener.serverAddress(), m_listener.serverPort());
    return true;
}

void ProxyServer::acceptConnections()
{
    Q_ASSERT(thread() == QThread::currentThread());
    while (QTcpSocket* client = m_listener.nextPendingConnection()) {
        auto* connection = new ProxiedConnection(client, ProxiedConnection::Context{m_rule, m_failures, m_limits}, this);
        connection->start();
    }
}

void ProxyServer::closeRefusedConnections()
{
    Q_ASSERT(thread() == QThread::currentThread());
    for (ProxiedConnection* connection : findChildren<ProxiedConnection*>(Qt::FindDirectChildrenOnly)) {
        const std::optional<std::pair<QHostAddress, quint16>> upstream = connection->upstream();
        if (upstream && !m_rule->allows(upstream->first, upstream->second))
            connection->close();
    }
}

void ProxyServer::closeEverything()
{
    Q_ASSERT(thread() == QThread::currentThread());
    m_handle.release();
    m_listener.close();
    for (ProxiedConnection* connection : findChildren<ProxiedConnection*>(Qt::FindDirectChildrenOnly))
        delete connection;
}

} // namespace vosk
