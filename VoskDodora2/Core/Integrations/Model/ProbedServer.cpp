/*
 * Tries a remote MCP server on a connection made for that one attempt, then picks a name from what
 * was learned. The catalog is read before the icon because the icon is looked up from the server
 * description inside the catalog. displayName reads that same catalog, so it is meant for a
 * finished probe.
 */
#include "Core/Integrations/Model/ProbedServer.h"

#include "Foundation/CancellableWait.h"
#include "Foundation/HttpClient.h"
#include "Integrations/IntegrationIcons.h"
#include "IntegrationConnections/MCPConnections.h"
#include "MCP/MCPConnection.h"

#include <QPointer>

#include <functional>

namespace vosk {

using duzudevi::IntegrationCatalog;

QCoro::Task<ProbedServer> ProbedServer::probe(QUrl address, std::shared_ptr<duzudevi::MCPCredentials> credentials,
                                              duzudevi::HttpClient* session,
                                              duzudevi::CancellationToken cancellation)
{
    auto connection = std::make_shared<duzudevi::MCPConnection>(address, std::move(credentials), *session,
                                                                duzudevi::MCPConnections::timeouts);
    // The function shares ownership of the connection, because after a cancellation the read goes
    // on when this coroutine has already ended.
    std::function<QCoro::Task<IntegrationCatalog>()> read = [connection] {
        return duzudevi::MCPConnections::fetchCatalog(connection);
    };
    ProbedServer probed;
    try {
        probed.catalog = co_await duzudevi::untilCancelled(std::move(read), cancellation);
    } catch (const duzudevi::CancelledError&) {
        // The read runs on by itself; a session it still opens ends with it.
        connection->closeWhenReleased();
        throw;
    }
    co_await connection->close();

    std::optional<duzudevi::MCPImplementation> server = probed.catalog.server;
    // A cancelled icon fetch may also outlast this call, so it gets a copy of the server
    // description and a pointer that turns null if the client is destroyed.
    QPointer<duzudevi::HttpClient> iconClient(session);
    std::function<QCoro::Task<std::optional<QByteArray>>()> fetchIcon = [server, iconClient] {
        return duzudevi::IntegrationIcons::fetchIcon(server, iconClient);
    };
    probed.icon = co_await duzudevi::untilCancelled(std::move(fetchIcon), cancellation);
    co_return probed;
}

QString ProbedServer::displayName(const std::optional<QString>& entered, const QUrl& address) const
{
    const QString trimmed = entered.value_or(QString()).trimmed();
    if (!trimmed.isEmpty())
        return trimmed;
    // A catalog without a server description gives empty text here, which passes the choice on to
    // the host.
    const QString described = catalog.server ? catalog.server->displayName().trimmed() : QString();
    if (!described.isEmpty())
        return described;
    if (!address.host().isEmpty())
        return address.host();
    return QStringLiteral("MCP Server");
}

} // namespace vosk
