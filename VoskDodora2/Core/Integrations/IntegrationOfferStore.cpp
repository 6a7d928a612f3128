/*
 * Remembers in memory which offers were declined in each chat, in one store shared by the process.
 */
#include "Core/Integrations/IntegrationOfferStore.h"

namespace vosk {

IntegrationOfferStore& IntegrationOfferStore::shared()
{
    static IntegrationOfferStore store;
    return store;
}

bool IntegrationOfferStore::isDeclined(const QString& chatID, const QString& key) const
{
    const auto found = m_declinedKeys.find(chatID);
    // Looking up with find keeps a mere question from creating an empty entry for the chat.
    return found != m_declinedKeys.end() && found->second.contains(key);
}

void IntegrationOfferStore::decline(const QString& chatID, const QString& key)
{
    // Creates the chat's set on its first refusal; declining the same key twice changes nothing.
    m_declinedKeys[chatID].insert(key);
}

void IntegrationOfferStore::forgetDeclinedKeys(const QString& chatID)
{
    m_declinedKeys.erase(chatID);
}

} // namespace vosk
