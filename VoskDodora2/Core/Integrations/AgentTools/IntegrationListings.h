#pragma once

#include "Core/Integrations/AgentTools/IntegrationEntry.h"

#include <QString>

#include <vector>

namespace vosk::IntegrationTools {

// The on integrations as they are named in messages: "slug (Name)", joined
// with ", ", in entry order.
QString integrationList(const std::vector<Entry>& entries);

// A found tool for search_integration_tools: its name, integration and
// title, its description, and its input schema as compact sorted JSON.
QString foundToolText(const QString& agentFacingName, const duzudevi::CatalogTool& tool, const Entry& entry);

// One integration's tools, one line each, or that it has none.
QString toolListing(const Entry& entry);

} // namespace vosk::IntegrationTools
