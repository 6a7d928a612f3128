#pragma once

#include "Integrations/CatalogTool.h"

#include <QString>

#include <vector>

namespace vosk::IntegrationTools {

// The app's own tools beside an MCP server's that supports resources.
inline const QString listResourcesToolName = QStringLiteral("mcp_list_resources");
inline const QString readResourceToolName = QStringLiteral("mcp_read_resource");

// "mcp_list_resources" and "mcp_read_resource", in this order, their texts
// naming the integration; both read-only so they never ask for approval.
std::vector<duzudevi::CatalogTool> resourceToolDefinitions(const QString& integrationName);

} // namespace vosk::IntegrationTools
