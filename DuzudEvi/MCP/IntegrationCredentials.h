#pragma once

#include "Integrations/Integration.h"
#include "MCP/MCPCredentials.h"

#include <memory>

namespace duzudevi::IntegrationCredentials {

// What signs the requests of an integration, chosen afresh on each call:
// nothing for a device, else by the integration's authentication.
std::shared_ptr<MCPCredentials> credentials(const Integration& integration);

} // namespace duzudevi::IntegrationCredentials
