#pragma once

#include "Integrations/Integration.h"
#include "Integrations/MCPOAuthConfiguration.h"

namespace vosk::IntegrationOAuth {

// An MCP server or web API signs in with the configuration from now on;
// every other field stays, and a device integration is left as it is.
void setOAuth(duzudevi::Integration& integration, const duzudevi::MCPOAuthConfiguration& configuration);

} // namespace vosk::IntegrationOAuth
