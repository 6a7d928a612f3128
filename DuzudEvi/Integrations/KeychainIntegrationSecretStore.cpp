#include "Integrations/KeychainIntegrationSecretStore.h"

#include "Integrations/Integration.h"
#include "Keychain/KeychainManager.h"

namespace duzudevi {

std::map<QString, QString> KeychainIntegrationSecretStore::headerValues(const QString& integrationID,
                                                                        const QStringList& names) const
{
    std::map<QString, QString> values;
    for (const QString& name : names) {
        if (const std::optional<QString> value = KeychainManager::shared().retrieve(service, headerAccount(integrationID, name)))
            values.insert_or_assign(name, *value);
    }
    return values;
}

void KeychainIntegrationSecretStore::removeAll(const Integration& integration) const
{
    const KeychainManager& keychain = KeychainManager::shared();
    // Only the header items the record names now: items of an earlier
    // configuration are overwritten when the same header is saved again.
    if (const MCPAuth* auth = integration.kind.auth()) {
        if (const QStringList* names = auth->headerNames()) {
            for (const QString& name : *names)
                keychain.deleteItem(service, headerAccount(integration.id, name));
        }
    }
    keychain.deleteItem(service, oauthAccount(integration.id));
    keychain.deleteItem(service, clientSecretAccount(integration.id));
}

} // namespace duzudevi
