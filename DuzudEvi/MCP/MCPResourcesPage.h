#pragma once

#include "MCP/MCPResource.h"
#include "MCP/MCPResourceTemplate.h"

#include <QString>

#include <optional>
#include <vector>

namespace duzudevi {

// One page of a server's resources, in the server's order; templates come
// only with the first page.
struct MCPResourcesPage {
    std::vector<MCPResource> resources;
    std::vector<MCPResourceTemplate> resourceTemplates;
    std::optional<QString> nextCursor;

    bool operator==(const MCPResourcesPage&) const = default;
};

} // namespace duzudevi
