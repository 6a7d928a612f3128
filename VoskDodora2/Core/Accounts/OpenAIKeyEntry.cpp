#include "Core/Accounts/OpenAIKeyEntry.h"

#include "ChatGPTAuth/AIProviderSettings.h"
#include "Foundation/BackgroundWork.h"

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
    return Settings::isAPIKeyLocked(AIProvider::openAI);
}

QCoro::Task<bool> unlock()
{
    std::function<bool()> unlocking = [] { return Settings::unlockAPIKey(AIProvider::openAI); };
    co_return co_await duzudevi::runInBackground(std::move(unlocking));
}

} // namespace vosk::OpenAIKeyEntry
