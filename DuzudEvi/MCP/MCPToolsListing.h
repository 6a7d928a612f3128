#pragma once

#include "Integrations/CatalogTool.h"
#include "Integrations/ExcludedTool.h"

#include <QtGlobal>

#include <optional>
#include <vector>

namespace duzudevi {

// What a server's tool list gave, every page read: the tools it offers and
// those that cannot be offered, each sorted by name.
struct MCPToolsListing {
    std::vector<CatalogTool> tools;
    std::vector<ExcludedTool> excludedTools;
    // The shortest time, in milliseconds, any page said the list stays valid.
    std::optional<qint64> ttlMs;

    bool operator==(const MCPToolsListing&) const = default;
};

} // namespace duzudevi
