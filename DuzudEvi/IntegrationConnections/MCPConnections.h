#pragma once

#include "Foundation/Date.h"
#include "Integrations/Integration.h"
#include "Integrations/IntegrationCatalog.h"
#include "Integrations/IntegrationState.h"
#include "Integrations/MCPServer.h"
#include "MCP/MCPTimeouts.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace duzudevi {

class HttpClient;
class IntegrationStateSink;
class IntegrationStore;
class MCPConnection;
class MCPTokenRefresher;

// The app's live MCP sessions: one connection per MCP integration, handed to
// every user of it while its address and authentication stay the same, and
// the reading of integrations' catalogs (an MCP server's through its
// connection, a web API's from its OpenAPI document), which it saves through
// the store and turns into each integration's state.
//
// It decides when a session opens: a catalog read opens a connection only
// when it has no server description yet. It lives on the GUI thread, as its
// connections do; the session client and the state sink must outlive it.
class MCPConnections : public QObject {
    Q_OBJECT

public:
    // The limits of every exchange the pool starts.
    static constexpr MCPTimeouts timeouts{60.0, 300.0};

    MCPConnections(HttpClient& session, std::shared_ptr<IntegrationStateSink> states, QObject* parent = nullptr);
    // With other limits for its exchanges than the standard ones.
    MCPConnections(HttpClient& session, std::shared_ptr<IntegrationStateSink> states, MCPTimeouts limits,
                   QObject* parent = nullptr);
    ~MCPConnections() override;

    // From now on the connections it makes sign OAuth integrations with the
    // refresher's tokens (unsigned before). The refresher outlives the pool.
    void signOAuthWith(MCPTokenRefresher* refresher);

    // The connection of an MCP integration: the kept one while its server's
    // address and authentication are unchanged, else a new one, seeded with
    // the protocol the stored catalog settled. A replaced connection closes
    // once its last holder lets go of it. Throws std::invalid_argument for
    // an integration that is not an MCP server.
    std::shared_ptr<MCPConnection> connection(const Integration& integration,
                                              const std::optional<IntegrationCatalog>& storedCatalog);
    // Forgets the integration's connection and closes it in the background.
    void remove(const QString& integrationID);

    // Reads the server's catalog, opening the session when it has no server
    // description yet. Saves nothing, publishes nothing; throws what the
    // connection throws.
    static QCoro::Task<IntegrationCatalog> fetchCatalog(std::shared_ptr<MCPConnection> connection);

    // Reads an MCP server's or web API's catalog again, saves it, publishes
    // the integration's state and returns the catalog; a failure publishes
    // the state it means (a cancellation none) and is thrown.
    QCoro::Task<IntegrationCatalog> refreshCatalog(Integration integration, IntegrationStore* store);
    // Reads again, all at once, the catalogs of the MCP integrations that are
    // on and whose catalog is missing or stale; returns when every read has
    // ended, whatever each one's outcome.
    QCoro::Task<> refreshStale(IntegrationStore* store);

    // Hands the state to the sink from the event loop.
    void publishState(IntegrationState state, QString integrationID);
    // Makes the state ready from the event loop unless it waits for a
    // sign-in or a new key.
    void markReady(QString integrationID);

    // Missing, without a time-to-live of at least 1 ms, or older than it.
    static bool isStale(const std::optional<IntegrationCatalog>& catalog, Date now);
    // The state a failed refresh of an MCP integration publishes; none for
    // a cancellation.
    static std::optional<IntegrationState> serverFailureState(const Integration& integration, std::exception_ptr failure);

private:
    struct Kept {
        MCPServer server;
        std::shared_ptr<MCPConnection> connection;
    };

    QCoro::Task<IntegrationCatalog> refreshServer(Integration integration, IntegrationStore* store);
    QCoro::Task<IntegrationCatalog> refreshWebAPI(Integration integration, IntegrationStore* store);
    QCoro::Task<> refreshQuietly(Integration integration, IntegrationStore* store);
    static void throwIfGone(const QPointer<MCPConnections>& self);

    HttpClient& m_session;
    const std::shared_ptr<IntegrationStateSink> m_states;
    MCPTokenRefresher* m_tokenRefresher = nullptr;
    const MCPTimeouts m_limits;
    std::mutex m_lock;
    std::map<QString, Kept> m_connections;
};

} // namespace duzudevi
