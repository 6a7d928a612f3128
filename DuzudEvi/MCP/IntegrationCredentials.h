#pragma once

#include "Integrations/Integration.h"
#include "MCP/MCPCredentials.h"

#include <memory>

namespace duzudevi {
class HttpClient;
class MCPTokenRefresher;
} // namespace duzudevi

namespace duzudevi::IntegrationCredentials {

// What signs the requests of an integration, chosen afresh on each call:
// nothing for a device, else by the integration's authentication. An OAuth
// integration signs with the refresher's tokens, refreshed through the
// session; without a refresher its requests go out unsigned.
std::shared_ptr<MCPCredentials> credentials(const Integration& integration, MCPTokenRefresher* refresher = nullptr,
                                            HttpClient* session = nullptr);

} // namespace duzudevi::IntegrationCredentials
