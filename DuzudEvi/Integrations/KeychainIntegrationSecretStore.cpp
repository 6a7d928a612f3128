/*
 * Reads, deletes and probes the keychain items of one integration, each found by a shared service
 * and an account text. Reading uses the header names it is given, while deletion and the lock
 * check share one account list built from the integration's record. Nothing is kept between calls,
 * so each one asks KeychainManager again.
 */
#include "Integrations/KeychainIntegrationSecretStore.h"

#include "Integrations/Integration.h"
#include "Keychain/KeychainManager.h"

#include <algorithm>

namespace duzudevi {

std::map<QString, QString> KeychainIntegrationSecretStore::headerValues(const QString& integrationID,
                                                                        const QStringList& names) const
{
    std::map<QString, QString> values;
    for (const QString& name : names) {
        // A name without a value is left out, not mapped to empty text, so the result can be
        // smaller than names.
        if (const std::optional<QString> value = KeychainManager::shared().retrieve(service, headerAccount(integrationID, name)))
            values.insert_or_assign(name, *value);
    }
    return values;
}

namespace {

// Only the header items the record names now: items of an earlier
// configuration are overwritten when the same header is saved again.
QStringList secretAccounts(const Integration& integration)
{
    QStringList accounts;
    if (const MCPAuth* auth = integration.kind.auth()) {
        if (const QStringList* names = auth->headerNames()) {
            for (const QString& name : *names)
                accounts.append(IntegrationSecretStore::headerAccount(integration.id, name));
        }
    }
    // Added whatever the auth case: a record with two header names gives four accounts, one
    // without headers gives two.
    accounts.append(IntegrationSecretStore::oauthAccount(integration.id));
    accounts.append(IntegrationSecretStore::clientSecretAccount(integration.id));
    return accounts;
}

} // namespace

void KeychainIntegrationSecretStore::removeAll(const Integration& integration) const
{
    for (const QString& account : secretAccounts(integration))
        KeychainManager::shared().deleteItem(service, account);
}

bool KeychainIntegrationSecretStore::isAnyLocked(const Integration& integration) const
{
    // Held in a local because begin() and end() must come from the same list.
    const QStringList accounts = secretAccounts(integration);
    return std::any_of(accounts.begin(), accounts.end(), [](const QString& account) {
        return KeychainManager::shared().lookup(service, account).outcome == KeychainLookup::Outcome::locked;
    });
}

} // namespace duzudevi
