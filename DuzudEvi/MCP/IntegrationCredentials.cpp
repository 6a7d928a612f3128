/*
 * Picks the credentials object for an integration from its authentication, with NoMCPCredentials
 * as the fallback.
 */
#include "MCP/IntegrationCredentials.h"

#include "MCP/KeychainHeaderCredentials.h"
#include "MCP/NoMCPCredentials.h"
#include "MCP/OAuth/MCPOAuthCredentials.h"

namespace duzudevi::IntegrationCredentials {

std::shared_ptr<MCPCredentials> credentials(const Integration& integration, MCPTokenRefresher* refresher,
                                            HttpClient* session)
{
    const MCPAuth* auth = integration.kind.auth();
    if (!auth)
        return std::make_shared<NoMCPCredentials>();
    // Header names decide first, so such an integration ignores refresher and session.
    if (const QStringList* names = auth->headerNames())
        return std::make_shared<KeychainHeaderCredentials>(integration.id, *names);
    // Both pointers are needed; if either is null, the requests go unsigned.
    if (refresher && session)
        return std::make_shared<MCPOAuthCredentials>(integration.id, refresher, session);
    return std::make_shared<NoMCPCredentials>();
}

} // namespace duzudevi::IntegrationCredentials
