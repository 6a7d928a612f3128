#pragma once

#include "Core/WebProxy/ConnectionPools.h"
#include "Core/WebProxy/ConnectionRule.h"
#include "Core/WebProxy/ProxyFailureLog.h"
#include "Core/WebProxy/ProxyShares.h"
#include "Core/WebProxy/WebConnectionProxy.h"
#include "Core/WebProxy/WebProxyLimits.h"

#include "Foundation/CrossThreadHandle.h"
#include "Foundation/ThisComputerAddressChanges.h"

#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QTimer>

#include <memory>

namespace vosk {

class ProxiedConnection;

// The proxy's listener on 127.0.0.1 and the connections it took, each
// relayed on its own, within the limits of what each pool of them (each of
// the engine's profiles' answers, and its tunnels: ConnectionPools) may hold
// (see WebProxyLimits). Made on any thread and moved to the proxy thread
// before it listens; from then on it lives there, and other threads reach
// it through its handle.
class ProxyServer final : public QObject {
    Q_OBJECT

public:
    ProxyServer(std::shared_ptr<ConnectionRule> rule, std::shared_ptr<ProxyFailureLog> failures,
                std::shared_ptr<const ProxyShares> shares, WebProxyLimits limits);
    ~ProxyServer() override;

    bool listen();
    // Ends every connection that goes to an address the rule now refuses:
    // when a hold begins or tightens, and when this computer's addresses change.
    void closeRefusedConnections();
    // Stops listening and closes every connection.
    void closeEverything();
    WebConnectionProxy::Load load() const;

    duzudevi::CrossThreadHandle<ProxyServer> handle() const { return m_handle; }

private:
    void acceptConnections();
    // Whether taking a connection now closes another (or refuses it).
    bool isAtALimit() const;
    void takeConnection(QTcpSocket* client);
    void beginAcceptingTurn();
    void relieveCrowding();
    // Within one pool's connections, crowded: closes or gives up this many,
    // or as many as may go.
    void relieveCrowdingOf(const QList<ProxiedConnection*>& open, qsizetype excess);
    QList<ProxiedConnection*> openConnections() const;
    qsizetype openConnectionsIn(const ConnectionPools::Pool& pool) const;

    std::shared_ptr<ConnectionRule> m_rule;
    std::shared_ptr<ProxyFailureLog> m_failures;
    std::shared_ptr<const ProxyShares> m_shares;
    WebProxyLimits m_limits;
    ConnectionPools m_pools;
    QTcpServer m_listener;
    // Whether a connection taken at a limit closed another since the event
    // loop last turned (see acceptConnections).
    bool m_tookAtALimitThisTurn = false;
    // Runs while the connections are crowded.
    QTimer m_crowdingCheck;
    duzudevi::ThisComputerAddressChanges m_addressChanges;
    duzudevi::CrossThreadHandle<ProxyServer> m_handle;
};

} // namespace vosk
