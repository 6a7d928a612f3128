#include "Core/Accounts/OpenAIKeyEntry.h"

#include "ChatGPTAuth/AIProviderSettings.h"
#include "Foundation/BackgroundWork.h"
#include "Keychain/KeychainManager.h"

namespace vosk::OpenAIKeyEntry {

using duzudevi::AIProvider;
namespace Settings = duzudevi::AIProviderSettings;

APIKeyNotice save(const QString& typed)
{
    if (!Settings::isPlausibleAPIKey(typed, AIProvider::openAI))
        return APIKeyNotice::notPlausible;
    return Settings::saveAPIKey(typed, AIProvider::openAI) ? APIKeyNotice::saved : APIKeyNotice::notStored;
}

APIKeyNotice remove()
{
    return Settings::deleteAPIKey(AIProvider::openAI) ? APIKeyNotice::removed : APIKeyNotice::notRemoved;
}

std::optional<QString> maskedKey()
{
    if (!Settings::hasAPIKey(AIProvider::openAI))
        return std::nullopt;
    return Settings::maskedAPIKey(AIProvider::openAI);
}

bool isSavedKeyUnreadable()
{
    return Settings::usesAPIKey(AIProvider::openAI) && Settings::isAPIKeyUnreadable(AIProvider::openAI);
}

bool isSavedKeyLocked()
{
    return duzudevi::KeychainManager::shared().lookup(Settings::apiKeyService, Settings::openAIAPIKeyAccount).outcome
        == duzudevi::KeychainLookup::Outcome::locked;
}

QCoro::Task<bool> unlock()
{
    std::function<bool()> unlocking = [] {
        return duzudevi::KeychainManager::shared().unlock(Settings::apiKeyService, Settings::openAIAPIKeyAccount).outcome
            == duzudevi::KeychainLookup::Outcome::found;
    };
    co_return co_await duzudevi::runInBackground(std::move(unlocking));
}

} // namespace vosk::OpenAIKeyEntry
