/*
 * Keeps one MCP connection for each integration id and reads catalogs, from MCP servers through
 * those connections and from web APIs through their OpenAPI document. A refresh fetches, saves the
 * catalog in the store and then queues the resulting state for the sink; a failure is turned into
 * a state, unless it was a cancellation, and thrown on. The lock guards the map of connections,
 * and no network wait happens under it. Refreshes suspend and may outlive the pool, so they watch
 * it through a QPointer before they use it again.
 */
#include "IntegrationConnections/MCPConnections.h"

#include "Foundation/CancellationToken.h"
#include "Foundation/HttpError.h"
#include "Foundation/TaskLauncher.h"
#include "Foundation/UserFacingError.h"
#include "IntegrationConnections/WebAPIDocumentDownload.h"
#include "Integrations/HTTPRequestError.h"
#include "Integrations/IntegrationStateSink.h"
#include "Integrations/IntegrationStore.h"
#include "MCP/IntegrationCredentials.h"
#include "MCP/MCPConnection.h"
#include "MCP/MCPError.h"
#include "OpenAPI/OpenAPIDocument.h"

#include <QMetaObject>

#include <algorithm>
#include <stdexcept>

namespace duzudevi {

namespace {

// A server announces a capability by the member being there, so an empty object such as "prompts":
// {} counts as support. Without any capabilities the answer is false.
bool hasMember(const std::optional<JSONValue>& object, const QString& name)
{
    return object && (*object)[name].has_value();
}


// The pointer is taken by value so that the coroutine's frame keeps the connection alive until the
// close has finished.
QCoro::Task<> closeConnection(std::shared_ptr<MCPConnection> connection)
{
    co_await connection->close();
}

// A cancellation arrives in two forms, as CancelledError or as an HttpError of kind cancelled, and
// both must be recognised or the integration would be shown as unreachable. Rethrowing is the way
// to learn the type behind an exception_ptr.
bool isCancellation(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const CancelledError&) {
        return true;
    } catch (const HttpError& error) {
        return error.kind() == HttpError::Kind::cancelled;
    } catch (...) {
        return false;
    }
}

QString descriptionOf(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return UserFacingError::descriptionOf(error);
    } catch (...) {
        return QStringLiteral("An unknown error occurred.");
    }
}

// A refused sign-in or key, or none for any other failure.
std::optional<IntegrationState> refusalState(const Integration& integration, std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const MCPError& error) {
        // The scopes the server asked for go into the state when it sent a challenge; a plain
        // unauthorized has none to name.
        if (error.kind() == MCPError::Kind::insufficientScope)
            return IntegrationState::authFailure(integration, error.challenge() ? error.challenge()->scopes : std::nullopt);
        if (error.kind() == MCPError::Kind::unauthorized)
            return IntegrationState::authFailure(integration, std::nullopt);
    } catch (...) {
    }
    return std::nullopt;
}

bool isDocumentStatus(std::exception_ptr failure, int status)
{
    try {
        std::rethrow_exception(failure);
    } catch (const HTTPRequestError& error) {
        // Only a status the document's own request received counts, so a 401 raised as any other
        // kind of error is not taken for a refused document.
        return error.kind() == HTTPRequestError::Kind::document && error.status() == status;
    } catch (...) {
        return false;
    }
}

// The state a failed web API refresh publishes; none for a cancellation.
// Only a 401 to a request that carried the keys refuses the key. Sign-in is
// not built yet, so an OAuth API whose document was refused needs one.
std::optional<IntegrationState> webAPIFailureState(const Integration& integration, std::exception_ptr failure,
                                                   bool carriedKeys)
{
    if (isCancellation(failure))
        return std::nullopt;
    // Tested before the OAuth case, so a 401 to a request with keys blames the key. A 403 does
    // not: without OAuth it ends as unreachable below, keys or not.
    if (carriedKeys && isDocumentStatus(failure, 401))
        return IntegrationState::keyRefused();
    const HTTPAPI* api = integration.kind.httpAPI();
    if (api && api->auth.oauthConfiguration() && (isDocumentStatus(failure, 401) || isDocumentStatus(failure, 403)))
        return IntegrationState::needsSignIn(std::nullopt);
    return IntegrationState::unreachable(descriptionOf(failure));
}

} // namespace

MCPConnections::MCPConnections(HttpClient& session, std::shared_ptr<IntegrationStateSink> states, QObject* parent)
    : MCPConnections(session, std::move(states), timeouts, parent)
{
}

// The session is held by reference and passed on to the connections and downloads, so it must
// outlive them.
MCPConnections::MCPConnections(HttpClient& session, std::shared_ptr<IntegrationStateSink> states, MCPTimeouts limits,
                               QObject* parent)
    : QObject(parent)
    , m_session(session)
    , m_states(std::move(states))
    , m_limits(limits)
{
}

MCPConnections::~MCPConnections() = default;

void MCPConnections::signOAuthWith(MCPTokenRefresher* refresher)
{
    // A plain pointer that the pool does not own. It is used for credentials made from now on; a
    // connection already kept is not made again for it.
    m_tokenRefresher = refresher;
}

std::shared_ptr<MCPConnection> MCPConnections::connection(const Integration& integration,
                                                          const std::optional<IntegrationCatalog>& storedCatalog)
{
    const MCPServer* server = integration.kind.mcpServer();
    if (!server)
        throw std::invalid_argument("Only an MCP server has a connection.");
    // Let go only after the lock: as its last holder, letting go closes it,
    // which reads the keychain and starts an exchange.
    std::shared_ptr<MCPConnection> replaced;
    // Held from the lookup to the insertion, so two threads that ask for the same new integration
    // get one connection and not two.
    std::scoped_lock lock(m_lock);
    const auto kept = m_connections.find(integration.id);
    // Only the server's settings decide: changing them makes a new connection, while switching the
    // integration on or off keeps the old one. The stored catalog plays no part when a connection
    // is reused.
    if (kept != m_connections.end() && kept->second.server == *server)
        return kept->second.connection;
    std::optional<MCPConnectionInfo> startingProtocol = storedCatalog ? storedCatalog->connection : std::nullopt;
    std::shared_ptr<MCPCredentials> credentials
        = IntegrationCredentials::credentials(integration, m_tokenRefresher, &m_session);
    auto made = std::make_shared<MCPConnection>(server->url, std::move(credentials), m_session,
                                                m_limits, std::move(startingProtocol));
    // Whoever still holds the replaced one finishes with it; then its
    // session ends on the server too.
    if (kept != m_connections.end()) {
        kept->second.connection->closeWhenReleased();
        replaced = std::move(kept->second.connection);
    }
    // Overwrites the entry emptied above before the lock is released, so no other thread finds a
    // null connection there.
    m_connections.insert_or_assign(integration.id, Kept{*server, made});
    return made;
}

void MCPConnections::remove(const QString& integrationID)
{
    std::shared_ptr<MCPConnection> removed;
    {
        std::scoped_lock lock(m_lock);
        const auto kept = m_connections.find(integrationID);
        if (kept == m_connections.end())
            return;
        // Taken out under the lock and closed without it. From here on a request for this id makes
        // a new connection, even while the old one is still closing.
        removed = std::move(kept->second.connection);
        m_connections.erase(kept);
    }
    // Unlike a replaced connection, a removed one is closed without waiting for others to let go
    // of it. The captured pointer keeps it alive until the task runs.
    launchTask(this, QStringLiteral("close_mcp_connection"), [removed] { return closeConnection(removed); });
}

QCoro::Task<IntegrationCatalog> MCPConnections::fetchCatalog(std::shared_ptr<MCPConnection> connection)
{
    std::optional<MCPServerDescription> description = connection->description();
    // Only a connection without a description still has to be opened; on one already open the
    // refresh goes straight to the tools.
    if (!description)
        description = co_await connection->open();
    MCPToolsListing listing = co_await connection->listTools();

    std::optional<std::vector<CatalogPrompt>> prompts;
    // Asked only of a server that announces prompts. An empty list and a failed listing both leave
    // the catalog's prompts unset.
    if (hasMember(description->capabilities, QStringLiteral("prompts"))) {
        try {
            std::vector<CatalogPrompt> listed = co_await connection->listPrompts();
            if (!listed.empty())
                prompts = std::move(listed);
        } catch (const std::exception&) {
            // A catalog without prompts is still a catalog.
        }
    }

    IntegrationCatalog catalog;
    catalog.server = description->server;
    catalog.instructions = description->instructions;
    // The listing comes sorted.
    catalog.tools = std::move(listing.tools);
    catalog.excludedTools = std::move(listing.excludedTools);
    // Read after the listings, so that it shows what the connection uses by now; the description's
    // value serves when there is none.
    catalog.connection = connection->connectionInfo().value_or(description->connection);
    // Taken once the answers are in, so the time to live counts from then and not from the start
    // of the refresh.
    catalog.fetchedAt = Date::now();
    catalog.ttlMs = listing.ttlMs;
    catalog.supportsResources = hasMember(description->capabilities, QStringLiteral("resources"));
    catalog.prompts = std::move(prompts);
    co_return catalog;
}

QCoro::Task<IntegrationCatalog> MCPConnections::refreshCatalog(Integration integration, IntegrationStore* store)
{
    if (integration.kind.mcpServer())
        co_return co_await refreshServer(std::move(integration), store);
    if (integration.kind.httpAPI())
        co_return co_await refreshWebAPI(std::move(integration), store);
    // In a coroutine this reaches the caller at the co_await, not at the call.
    throw std::invalid_argument("Only an MCP server or a web API has a catalog to read.");
}

QCoro::Task<IntegrationCatalog> MCPConnections::refreshServer(Integration integration, IntegrationStore* store)
{
    const QString id = integration.id;
    // The store's lock covers this read alone and is free again before the first network wait.
    const std::optional<IntegrationCatalog> stored
        = store->withLock([&id](IntegrationStore::Locked& locked) { return locked.readCatalog(id); });
    // Stands outside the try, so a failure to make the connection is thrown on without a state
    // being published.
    const std::shared_ptr<MCPConnection> serverConnection = connection(integration, stored);
    const QPointer<MCPConnections> self(this);
    try {
        IntegrationCatalog catalog = co_await fetchCatalog(serverConnection);
        // Comes straight after the wait, before the store or a member is touched.
        throwIfGone(self);
        // When the store does not take the catalog, no state is published, but the caller still
        // gets what was read.
        if (store->updateCatalog(catalog, id))
            publishState(IntegrationState::ready(), id);
        co_return catalog;
    } catch (...) {
        // The CancelledError of throwIfGone gives no state here. The pool is checked as well,
        // because another failure can also arrive after it has gone.
        const std::optional<IntegrationState> state = serverFailureState(integration, std::current_exception());
        if (self && state)
            publishState(*state, id);
        throw;
    }
}

QCoro::Task<IntegrationCatalog> MCPConnections::refreshWebAPI(Integration integration, IntegrationStore* store)
{
    const HTTPAPI api = *integration.kind.httpAPI();
    // Worked out before the try because the handler needs it to tell a refused key from other
    // failures.
    const bool carriedKeys = WebAPIDocumentDownload::carriesKeys(api);
    const QPointer<MCPConnections> self(this);
    try {
        std::optional<OpenAPIDocument> document;
        // Without a document address nothing is requested, and the catalog is made from the name
        // and base address alone.
        if (api.documentURL) {
            MCPHeaderFields headers;
            // The keys are sent only when the document lies on the API's own origin; for any other
            // origin the headers stay empty.
            if (WebAPIDocumentDownload::sameOrigin(*api.documentURL, api.baseURL)) {
                const std::shared_ptr<MCPCredentials> credentials
                    = IntegrationCredentials::credentials(integration, m_tokenRefresher, &m_session);
                headers = co_await credentials->headers();
                throwIfGone(self);
            }
            const QByteArray body
                = co_await WebAPIDocumentDownload::download(*api.documentURL, headers, &m_session, m_limits);
            throwIfGone(self);
            document = OpenAPIDocument::read(body, *api.documentURL, QSet<QString>{QStringLiteral("request")});
        }
        IntegrationCatalog catalog = OpenAPIDocument::catalog(document, integration.name, api.baseURL);
        // Uses markReady where a server refresh publishes ready outright, since reading a document
        // does not show that the API accepts the key.
        if (store->updateCatalog(catalog, integration.id))
            markReady(integration.id);
        co_return catalog;
    } catch (...) {
        const std::optional<IntegrationState> state
            = webAPIFailureState(integration, std::current_exception(), carriedKeys);
        if (self && state)
            publishState(*state, integration.id);
        throw;
    }
}

void MCPConnections::throwIfGone(const QPointer<MCPConnections>& self)
{
    // The pool went while the refresh waited: what it would save and
    // publish has no one to go to.
    if (!self)
        throw CancelledError();
}

QCoro::Task<> MCPConnections::refreshStale(IntegrationStore* store)
{
    // A copy, so the loop below runs without the store's lock and takes it again briefly for each
    // catalog.
    const std::vector<Integration> stored
        = store->withLock([](IntegrationStore::Locked& locked) { return locked.integrations(); });
    const Date now = Date::now();
    std::vector<QCoro::Task<>> refreshes;
    for (const Integration& integration : stored) {
        // Web APIs and integrations that are switched off are passed over; they are read only when
        // refreshCatalog is called for them.
        if (!integration.kind.mcpServer() || !integration.isOn)
            continue;
        const QString id = integration.id;
        const std::optional<IntegrationCatalog> catalog
            = store->withLock([&id](IntegrationStore::Locked& locked) { return locked.readCatalog(id); });
        if (isStale(catalog, now))
            refreshes.push_back(refreshQuietly(integration, store));
    }
    // Each refresh started at once; awaiting them in turn lets them all run.
    for (QCoro::Task<>& refresh : refreshes)
        co_await std::move(refresh);
}

QCoro::Task<> MCPConnections::refreshQuietly(Integration integration, IntegrationStore* store)
{
    // Swallowed so that one failed refresh does not end the loop in refreshStale before the
    // remaining ones have been awaited.
    try {
        co_await refreshCatalog(std::move(integration), store);
    } catch (...) {
        // The refresh published what its failure means.
    }
}

void MCPConnections::publishState(IntegrationState state, QString integrationID)
{
    // Queued even when called on the pool's own thread, so the sink is called from the event loop
    // and not in the middle of a refresh. Qt drops the call if the pool is destroyed first. The
    // copied pointer keeps the sink alive until then.
    QMetaObject::invokeMethod(
        this, [states = m_states, state = std::move(state), id = std::move(integrationID)] { states->setState(id, state); },
        Qt::QueuedConnection);
}

void MCPConnections::markReady(QString integrationID)
{
    QMetaObject::invokeMethod(
        this,
        [states = m_states, id = std::move(integrationID)] {
            // Looked up when the queued call runs, so it sees states published before it. One that
            // waits for the person, such as a sign-in still needed, is not hidden by a successful
            // read.
            const std::optional<IntegrationState> current = states->state(id);
            if (!current || !current->waitsForPerson())
                states->setState(id, IntegrationState::ready());
        },
        Qt::QueuedConnection);
}

bool MCPConnections::isStale(const std::optional<IntegrationCatalog>& catalog, Date now)
{
    // A catalog that is missing, or whose time to live is absent, zero or negative, is read again
    // each time.
    if (!catalog || !catalog->ttlMs || *catalog->ttlMs < 1)
        return true;
    // The age is turned into milliseconds first: with a time to live of 60000, an age of 59.9
    // seconds is still fresh and one of exactly 60 is stale.
    return now.secondsSince(catalog->fetchedAt) * 1000.0 >= double(*catalog->ttlMs);
}

std::optional<IntegrationState> MCPConnections::serverFailureState(const Integration& integration,
                                                                   std::exception_ptr failure)
{
    // A cancellation says nothing about the server, so the state shown before stays. A refusal is
    // looked for next, because it tells the person what to do, and whatever remains counts as
    // unreachable.
    if (isCancellation(failure))
        return std::nullopt;
    if (std::optional<IntegrationState> refusal = refusalState(integration, failure))
        return refusal;
    return IntegrationState::unreachable(descriptionOf(failure));
}

} // namespace duzudevi
