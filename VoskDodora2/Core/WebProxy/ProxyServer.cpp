#include "Core/WebProxy/ProxyServer.h"

#include "Core/WebProxy/ProxiedConnection.h"

#include <QHash>
#include <QThread>

#include <algorithm>
#include <map>

namespace vosk {

namespace {

// How often, while crowded, it looks for a connection waited on past the
// crowded wait: a connection is answered within a quarter of that wait of
// passing it.
constexpr int crowdingChecksPerWait = 4;

// Slower than this, a server's answer trickles: it holds the engine's
// connection as one that sends nothing does.
constexpr double steadyBytesPerSecond = 16 * 1024;

// The connections of the site that holds the most of them (of each site
// that holds as many): those a crowding page's own requests are among,
// whatever its requests' hosts, as long as they share one site. A
// connection still reading its head goes to no site yet.
QList<ProxiedConnection*> ofTheLargestSites(const QList<ProxiedConnection*>& connections)
{
    QHash<QString, qsizetype> counts;
    for (const ProxiedConnection* connection : connections) {
        if (const QString site = connection->site(); !site.isEmpty())
            ++counts[site];
    }
    const qsizetype most = counts.isEmpty() ? 0 : *std::max_element(counts.cbegin(), counts.cend());
    QList<ProxiedConnection*> largest = connections;
    largest.removeIf([&](const ProxiedConnection* connection) { return counts.value(connection->site()) < most; });
    return largest;
}

} // namespace

ProxyServer::ProxyServer(std::shared_ptr<ConnectionRule> rule, std::shared_ptr<ProxyFailureLog> failures,
                         std::shared_ptr<const ProxyShares> shares, WebProxyLimits limits)
    : m_rule(std::move(rule))
    , m_failures(std::move(failures))
    , m_shares(std::move(shares))
    , m_limits(limits)
    , m_pools(limits, [this](const ConnectionPools::Pool& pool) { return openConnectionsIn(pool); })
    , m_listener(this)
    , m_crowdingCheck(this)
    , m_addressChanges(this)
    , m_handle(this)
{
    // A connection left waiting keeps the listener from taking more from its backlog.
    m_listener.setMaxPendingConnections(1);
    connect(&m_listener, &QTcpServer::newConnection, this, &ProxyServer::acceptConnections);
    m_crowdingCheck.setInterval(std::max(m_limits.crowdedWait / crowdingChecksPerWait, std::chrono::milliseconds(1)));
    connect(&m_crowdingCheck, &QTimer::timeout, this, &ProxyServer::relieveCrowding);
    connect(&m_addressChanges, &duzudevi::ThisComputerAddressChanges::changed, this,
            &ProxyServer::closeRefusedConnections);
}

ProxyServer::~ProxyServer()
{
    m_handle.release();
    // Before the budgets their heads hold a share of.
    qDeleteAll(findChildren<ProxiedConnection*>(Qt::FindDirectChildrenOnly));
}

bool ProxyServer::listen()
{
    Q_ASSERT(thread() == QThread::currentThread());
    if (!m_listener.listen(QHostAddress(QHostAddress::LocalHost), 0))
        return false;
    m_rule->setListener(m_listener.serverAddress(), m_listener.serverPort());
    return true;
}

// A new connection is of no pool until its head names its share. At that
// pool's limit, a new connection closes the oldest unfinished head, and the
// connections taken so far read their bytes only once the event loop turns:
// taking many at once would close a page's head that has come whole but was
// not read yet. So at a limit one is taken a turn, and the others wait in
// the listener's backlog, which the kernel bounds.
void ProxyServer::acceptConnections()
{
    Q_ASSERT(thread() == QThread::currentThread());
    while (m_listener.hasPendingConnections()) {
        const bool atALimit = isAtALimit();
        if (atALimit && m_tookAtALimitThisTurn)
            return;
        if (atALimit) {
            m_tookAtALimitThisTurn = true;
            QMetaObject::invokeMethod(this, &ProxyServer::beginAcceptingTurn, Qt::QueuedConnection);
        }
        takeConnection(m_listener.nextPendingConnection());
    }
    if (!m_crowdingCheck.isActive() && openConnections().size() >= m_limits.crowdedConnections)
        m_crowdingCheck.start();
}

void ProxyServer::beginAcceptingTurn()
{
    m_tookAtALimitThisTurn = false;
    acceptConnections();
}

bool ProxyServer::isAtALimit() const
{
    return m_pools.isFull(std::nullopt);
}

void ProxyServer::takeConnection(QTcpSocket* client)
{
    if (!m_pools.makeRoom(std::nullopt)) {
        client->abort();
        delete client;
        return;
    }
    auto* connection =
        new ProxiedConnection(client, ProxiedConnection::Context{m_rule, m_failures, m_shares, m_limits, &m_pools}, this);
    connection->start();
}

QList<ProxiedConnection*> ProxyServer::openConnections() const
{
    QList<ProxiedConnection*> open = findChildren<ProxiedConnection*>(Qt::FindDirectChildrenOnly);
    open.removeIf([](const ProxiedConnection* connection) { return !connection->isOpen(); });
    return open;
}

qsizetype ProxyServer::openConnectionsIn(const ConnectionPools::Pool& pool) const
{
    const QList<ProxiedConnection*> open = openConnections();
    return std::count_if(open.cbegin(), open.cend(),
                         [&](const ProxiedConnection* connection) { return connection->pool() == pool; });
}

void ProxyServer::relieveCrowding()
{
    Q_ASSERT(thread() == QThread::currentThread());
    const QList<ProxiedConnection*> open = openConnections();
    // A pool crowds only once this many are open among all.
    if (open.size() < m_limits.crowdedConnections) {
        m_crowdingCheck.stop();
        return;
    }
    // Those still reading their first head are of no pool, and wait on no server.
    std::map<ConnectionPool, QList<ProxiedConnection*>> pools;
    for (ProxiedConnection* connection : open) {
        if (const std::optional<ConnectionPool> pool = connection->pool())
            pools[*pool].append(connection);
    }
    const qsizetype crowded = m_limits.crowdedConnections;
    std::map<ProxyShares::ShareId, std::pair<QList<ProxiedConnection*>, QList<ProxiedConnection*>>> byShare;
    for (const auto& [pool, ofPool] : pools) {
        if (ofPool.size() >= crowded)
            relieveCrowdingOf(ofPool, ofPool.size() - crowded + 1);
        auto& [answers, tunnels] = byShare[pool.share];
        (pool.kind == ConnectionPool::Kind::answers ? answers : tunnels) = ofPool;
    }
    // A page's answers and its https requests' tunnels draw on the same
    // connections of the engine, so they crowd together too: then the kind
    // that holds more gives up, the tunnels on a tie. Quiet WebSockets wait on
    // no server, so they never make the page's answers give up.
    for (const auto& [share, kinds] : byShare) {
        const auto& [answers, tunnels] = kinds;
        const qsizetype together = answers.size() + tunnels.size();
        if (answers.size() < crowded && tunnels.size() < crowded && together >= crowded)
            relieveCrowdingOf(tunnels.size() >= answers.size() ? tunnels : answers, together - crowded + 1);
    }
}

void ProxyServer::relieveCrowdingOf(const QList<ProxiedConnection*>& open, qsizetype excess)
{
    const ProxiedConnection::Clock::time_point now = ProxiedConnection::Clock::now();
    const ProxiedConnection::Clock::time_point waitedEnough = now - m_limits.crowdedWait;
    QList<ProxiedConnection*> idle;
    QList<ProxiedConnection*> busy;
    for (ProxiedConnection* connection : open)
        (connection->isIdle() ? idle : busy).append(connection);
    // Only the site that crowds gives up its waits: another site's slow
    // answer in the same page, and the app's own tunnels, keep their connections.
    QList<ProxiedConnection*> waiting = ofTheLargestSites(busy);
    waiting.removeIf([&](const ProxiedConnection* connection) {
        const std::optional<ProxiedConnection::Clock::time_point> since = connection->awaitingServerSince();
        return !since || *since > waitedEnough;
    });
    // Those that trickle (or sent nothing) first, the longest waits first;
    // then the steady answers, the slowest first.
    const auto pace = [now](const ProxiedConnection* connection) {
        const double waited = std::chrono::duration<double>(now - *connection->awaitingServerSince()).count();
        const double bytesPerSecond = double(connection->deliveredSinceAwaiting()) / std::max(waited, 1e-3);
        return bytesPerSecond < steadyBytesPerSecond ? 0.0 : bytesPerSecond;
    };
    std::sort(waiting.begin(), waiting.end(), [&](const ProxiedConnection* one, const ProxiedConnection* other) {
        return std::pair{pace(one), *one->awaitingServerSince()} < std::pair{pace(other), *other->awaitingServerSince()};
    });
    // Room for the engine's next connections, and no more: the others wait on.
    // Kept connections that wait for a next request go first: the engine
    // opens a new one when it has a request to send.
    const qsizetype idleClosed = std::min(excess, idle.size());
    for (qsizetype index = 0; index < idleClosed; ++index)
        idle[index]->close();
    for (qsizetype index = 0; index < std::min(excess - idleClosed, waiting.size()); ++index)
        waiting[index]->giveUpOnServer();
}

void ProxyServer::closeRefusedConnections()
{
    Q_ASSERT(thread() == QThread::currentThread());
    for (ProxiedConnection* connection : findChildren<ProxiedConnection*>(Qt::FindDirectChildrenOnly)) {
        const std::optional<std::pair<QHostAddress, quint16>> upstream = connection->upstream();
        if (upstream && !m_rule->allows(upstream->first, upstream->second))
            connection->endAsRefused();
    }
}

void ProxyServer::closeEverything()
{
    Q_ASSERT(thread() == QThread::currentThread());
    m_handle.release();
    m_listener.close();
    m_crowdingCheck.stop();
    for (ProxiedConnection* connection : findChildren<ProxiedConnection*>(Qt::FindDirectChildrenOnly))
        delete connection;
}

WebConnectionProxy::Load ProxyServer::load() const
{
    Q_ASSERT(thread() == QThread::currentThread());
    return WebConnectionProxy::Load{int(openConnections().size()), m_pools.unfinishedHeads(), m_pools.unfinishedHeadBytes()};
}

} // namespace vosk
