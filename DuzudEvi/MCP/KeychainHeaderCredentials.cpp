#include "MCP/KeychainHeaderCredentials.h"

#include "Integrations/IntegrationSecretStore.h"

namespace duzudevi {

KeychainHeaderCredentials::KeychainHeaderCredentials(QString integrationID, QStringList names)
    : m_integrationID(std::move(integrationID))
    , m_names(std::move(names))
{
}

QCoro::Task<MCPHeaderFields> KeychainHeaderCredentials::headers()
{
    // Read before the first suspension: the values never wait on the object.
    co_return IntegrationSecretStore::shared().headerValues(m_integrationID, m_names);
}

} // namespace duzudevi
