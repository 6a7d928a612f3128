/*
 * Builds the account names that keep an integration's secrets apart by kind and id, and hands out
 * the process-wide store that reads them.
 */
#include "Integrations/IntegrationSecretStore.h"

#include "Integrations/KeychainIntegrationSecretStore.h"

namespace duzudevi {

QString IntegrationSecretStore::headerAccount(const QString& integrationID, const QString& headerName)
{
    // Header names that differ only in case share one item.
    return QStringLiteral("header.") + integrationID + u'.' + headerName.toLower();
}

QString IntegrationSecretStore::oauthAccount(const QString& integrationID)
{
    return QStringLiteral("oauth.") + integrationID;
}

QString IntegrationSecretStore::clientSecretAccount(const QString& integrationID)
{
    return QStringLiteral("client-secret.") + integrationID;
}

const IntegrationSecretStore& IntegrationSecretStore::shared()
{
    // Constructed on the first call; C++ runs this initialization once even when threads race.
    static const KeychainIntegrationSecretStore store;
    return store;
}

} // namespace duzudevi
