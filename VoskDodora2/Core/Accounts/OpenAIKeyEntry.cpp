/*
 * Translates the outcomes of keyring operations on the OpenAI key into notices, and answers how
 * the saved key stands. Saving, removing and masking go through the provider settings, while the
 * lock check and the unlocking address the keyring entry directly. No state is kept here between
 * calls.
 */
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
    // Unlike remove, saving has no notice of its own for a locked keyring: locked and failed both
    // end as notStored.
    switch (Settings::saveAPIKey(typed, AIProvider::openAI).outcome) {
    case duzudevi::KeychainChange::Outcome::done:
        return APIKeyNotice::saved;
    case duzudevi::KeychainChange::Outcome::cancelled:
        return APIKeyNotice::saveCancelled;
    case duzudevi::KeychainChange::Outcome::locked:
    case duzudevi::KeychainChange::Outcome::failed:
        break;
    }
    return APIKeyNotice::notStored;
}

APIKeyNotice remove()
{
    switch (Settings::deleteAPIKey(AIProvider::openAI).outcome) {
    case duzudevi::KeychainChange::Outcome::done:
        return APIKeyNotice::removed;
    case duzudevi::KeychainChange::Outcome::locked:
        return APIKeyNotice::removeLocked;
    // A dismissed prompt and a failure share one notice, notRemoved.
    case duzudevi::KeychainChange::Outcome::cancelled:
    case duzudevi::KeychainChange::Outcome::failed:
        break;
    }
    return APIKeyNotice::notRemoved;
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
    // Only the locked outcome counts, so a key that is absent or fails to read for another reason
    // gives false.
    return duzudevi::KeychainManager::shared().lookup(Settings::apiKeyService, Settings::openAIAPIKeyAccount).outcome
        == duzudevi::KeychainLookup::Outcome::locked;
}

QCoro::Task<bool> unlock()
{
    // The function captures nothing, so it depends on no data of the caller while it runs on
    // another thread.
    std::function<bool()> unlocking = [] {
        return duzudevi::KeychainManager::shared().unlock(Settings::apiKeyService, Settings::openAIAPIKeyAccount).outcome
            == duzudevi::KeychainLookup::Outcome::found;
    };
    co_return co_await duzudevi::runInBackground(std::move(unlocking));
}

} // namespace vosk::OpenAIKeyEntry
