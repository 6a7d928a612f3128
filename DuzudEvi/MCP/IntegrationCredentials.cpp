#include "MCP/IntegrationCredentials.h"

#include "MCP/KeychainMCPCredentials.h"
#include "MCP/NoMCPCredentials.h"

namespace duzudevi::IntegrationCredentials {

std::shared_ptr<MCPCredentials> credentials(const Integration& integration)
{
    const MCPAuth* auth = integration.kind.auth();
    if (!auth)
        return std::make_shared<NoMCPCredentials>();
    if (const QStringList* names = auth->headerNames())
        return std::make_shared<KeychainMCPCredentials>(KeychainHeaderCredentials{integration.id, *names});
    // Sign-in is not built yet: without a token the server refuses the
    // request, and the integration reads as needing sign-in.
    return std::make_shared<NoMCPCredentials>();
}

} // namespace duzudevi::IntegrationCredentials
