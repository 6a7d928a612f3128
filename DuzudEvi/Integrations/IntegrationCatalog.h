#pragma once

#include "Foundation/Date.h"
#include "Integrations/CatalogPrompt.h"
#include "Integrations/CatalogTool.h"
#include "Integrations/ExcludedTool.h"
#include "Integrations/MCPConnectionInfo.h"
#include "Integrations/MCPImplementation.h"
#include "Json/Json.h"

#include <QString>

#include <optional>
#include <vector>

namespace duzudevi {

class JsonObjectReader;

// What one connected integration offers: who the server is, its tools (and
// those left out), the connection it settled and when the record was made.
struct IntegrationCatalog {
    std::optional<MCPImplementation> server;
    std::optional<QString> instructions;
    // Ascending by name.
    std::vector<CatalogTool> tools;
    // Ascending by name; may be empty.
    std::vector<ExcludedTool> excludedTools;
    std::optional<MCPConnectionInfo> connection;
    // Written as an ISO 8601 date-time to the whole second.
    Date fetchedAt;
    std::optional<qint64> ttlMs;
    std::optional<bool> supportsResources;
    std::optional<std::vector<CatalogPrompt>> prompts;

    bool operator==(const IntegrationCatalog&) const = default;

    // The first tool whose name equals the text exactly.
    const CatalogTool* tool(const QString& name) const;

    // An identifier (snake_case, kebab-case, dotted or camelCase) as words:
    // the first capitalised, acronyms such as "ID" kept, the rest lower-case.
    // An identifier without words comes back unchanged.
    static QString readableName(const QString& identifier);

    static IntegrationCatalog fromJson(const JsonObjectReader& object);
    Json toJson() const;
};

} // namespace duzudevi
