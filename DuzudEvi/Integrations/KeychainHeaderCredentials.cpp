/*
 * Looks the header values up in the shared secret store on each call without caching them; refresh
 * does no work.
 */
#include "Integrations/KeychainHeaderCredentials.h"

#include "Integrations/IntegrationSecretStore.h"

namespace duzudevi {

QCoro::Task<std::map<QString, QString>> KeychainHeaderCredentials::headers() const
{
    co_return IntegrationSecretStore::shared().headerValues(integrationID, names);
}

QCoro::Task<bool> KeychainHeaderCredentials::refresh() const
{
    co_return false;
}

} // namespace duzudevi
