/*
 * Loads the page behind a tool's resource and keeps it for the life of the process. load looks in
 * the shared map first; on a miss it reads the catalog, gets a connection, awaits the resource,
 * and parses and stores the page. The map has no lock, so calls must stay on one thread.
 */
#include "Screens/ToolViews/ToolViewPages.h"

#include "Core/Integrations/Calls/IntegrationServices.h"
#include "Integrations/IntegrationStore.h"
#include "IntegrationConnections/MCPConnections.h"
#include "MCP/MCPApps.h"
#include "MCP/MCPConnection.h"

#include <map>

namespace vosk::ToolViewPages {
namespace {

std::map<QString, duzudevi::MCPApps::Page>& keptPages()
{
    static std::map<QString, duzudevi::MCPApps::Page> pages;
    return pages;
}

} // namespace

QCoro::Task<std::optional<duzudevi::MCPApps::Page>> load(IntegrationServices* services,
                                                         duzudevi::Integration integration, QString resourceURI)
{
    // The integration's id is part of the key, so the same resource address in two integrations
    // gets two entries.
    const QString key = integration.id + QLatin1Char('|') + resourceURI;
    if (const auto kept = keptPages().find(key); kept != keptPages().end()) {
        const duzudevi::MCPApps::Page page = kept->second;
        co_return page;
    }
    const std::optional<duzudevi::IntegrationCatalog> catalog = services->store().withLock(
        [&integration](duzudevi::IntegrationStore::Locked& locked) { return locked.readCatalog(integration.id); });
    const std::shared_ptr<duzudevi::MCPConnection> connection = services->connections().connection(integration, catalog);
    QCoro::Task<duzudevi::JSONValue> reading = connection->readResourceResult(resourceURI, {});
    const duzudevi::JSONValue result = co_await std::move(reading);
    std::optional<duzudevi::MCPApps::Page> page = duzudevi::MCPApps::page(result, resourceURI);
    // A result without a page is not kept, so the next call reads it again.
    if (!page)
        co_return page;
    if (const duzudevi::MCPServer* server = integration.kind.mcpServer())
        page = page->reachingFrom(server->url);
    // Two loads of one key can both miss while the first still waits; the later one then replaces
    // the entry.
    keptPages().insert_or_assign(key, *page);
    co_return page;
}

void resetForTesting()
{
    keptPages().clear();
}

} // namespace vosk::ToolViewPages
