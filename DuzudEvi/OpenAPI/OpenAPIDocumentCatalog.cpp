/*
 * Builds the catalog of tools for one HTTP API, from a parsed OpenAPI document when there is one,
 * or from the name and base URL alone. Both tool lists are sorted by name before they go in, so
 * their order does not depend on the order in the document.
 */
#include "OpenAPI/OpenAPIDocument.h"

#include "Foundation/Date.h"
#include "OpenAPI/HTTPIntegrations.h"
#include "Text/PlainTextOrder.h"

namespace duzudevi {

namespace {

template<class Entry>
std::vector<Entry> sortedByName(std::vector<Entry> entries)
{
    return PlainTextOrder::sortedBy(std::move(entries), [](const Entry& entry) -> const QString& { return entry.name; });
}

} // namespace

IntegrationCatalog OpenAPIDocument::catalog(const std::optional<OpenAPIDocument>& document, const QString& apiName,
                                            const QUrl& baseURL)
{
    MCPImplementation server;
    server.name = document && document->title ? *document->title : apiName;
    if (document)
        server.version = document->version;

    // The general request tool goes in with or without a document, so the catalog has at least one
    // tool.
    std::vector<CatalogTool> tools{HTTPIntegrations::requestTool(apiName, baseURL)};
    std::vector<ExcludedTool> excluded;
    if (document) {
        tools.insert(tools.end(), document->tools.begin(), document->tools.end());
        excluded = document->excluded;
    }

    IntegrationCatalog catalog;
    catalog.server = std::move(server);
    if (document)
        catalog.instructions = document->description;
    catalog.tools = sortedByName(std::move(tools));
    catalog.excludedTools = sortedByName(std::move(excluded));
    catalog.fetchedAt = Date::now();
    return catalog;
}

} // namespace duzudevi
