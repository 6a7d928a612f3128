#include "Core/Integrations/Model/HeaderValueReplacement.h"

#include "Core/Integrations/Model/IntegrationConnectError.h"
#include "Foundation/HttpHeaders.h"
#include "Integrations/IntegrationSecretStore.h"
#include "Keychain/KeychainManager.h"

#include <optional>
#include <utility>
#include <vector>

namespace vosk::HeaderValueReplacement {

namespace {

using duzudevi::IntegrationSecretStore;
using duzudevi::KeychainLookup;

// An item's account with what it held before the replacement (none: no item).
using PreviousHeaderValue = std::pair<QString, std::optional<QString>>;

void restorePreviousHeaderValues(const duzudevi::KeychainManager& keychain,
                                 const std::vector<PreviousHeaderValue>& previous)
{
    // Backwards, so that names differing only in case, which share one item,
    // end with the value the first of them found.
    for (auto entry = previous.rbegin(); entry != previous.rend(); ++entry) {
        if (entry->second)
            keychain.save(IntegrationSecretStore::service, entry->first, *entry->second, true);
        else
            keychain.deleteItem(IntegrationSecretStore::service, entry->first);
    }
}

} // namespace

void check(const std::map<QString, QString>& values)
{
    for (const auto& [name, value] : values) {
        if (!duzudevi::HttpHeaderList::isFieldName(name))
            throw IntegrationConnectError::invalidHeaderName(name);
        if (!duzudevi::HttpHeaderList::isFieldValue(value))
            throw IntegrationConnectError::invalidHeaderValue(name);
    }
}

bool replace(const duzudevi::KeychainManager& keychain, const std::map<QString, QString>& values, const QString& id)
{
    std::vector<PreviousHeaderValue> previous;
    for (const auto& [name, value] : values) {
        const QString account = IntegrationSecretStore::headerAccount(id, name);
        const KeychainLookup found = keychain.lookup(IntegrationSecretStore::service, account);
        // A value that cannot be read now could not be put back.
        if (found.outcome == KeychainLookup::Outcome::failed || found.outcome == KeychainLookup::Outcome::locked) {
            restorePreviousHeaderValues(keychain, previous);
            return false;
        }
        previous.emplace_back(account, found.value);
        if (!keychain.save(IntegrationSecretStore::service, account, value, true)) {
            restorePreviousHeaderValues(keychain, previous);
            return false;
        }
    }
    return true;
}

} // namespace vosk::HeaderValueReplacement
