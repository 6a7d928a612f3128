/*
 * Picks an integration's request credentials by asking its auth for header names.
 */
#include "Integrations/IntegrationSigning.h"

#include "Integrations/Integration.h"
#include "Integrations/KeychainHeaderCredentials.h"
#include "MCP/NoMCPCredentials.h"

namespace duzudevi::IntegrationSigning {

std::shared_ptr<MCPCredentials> credentials(const Integration& integration)
{
    const MCPAuth* auth = integration.kind.auth();
    // A kind without auth and an auth without header names both give null here.
    if (const QStringList* names = auth ? auth->headerNames() : nullptr)
        return std::make_shared<KeychainHeaderCredentials>(integration.id, *names);
    return std::make_shared<NoMCPCredentials>();
}

} // namespace duzudevi::IntegrationSigning
