#include "Core/Models/ProviderChoice.h"

#include "ChatGPTAuth/AIProviderSettings.h"
#include "Settings/UserDefaults.h"

namespace vosk::ProviderChoice {

void registerDefault()
{
    using duzudevi::AIProvider;
    using duzudevi::AIProviderSettings::providerKey;

    const std::shared_ptr<duzudevi::UserDefaults> settings = duzudevi::UserDefaults::shared();
    settings->registerDefaults({{providerKey, duzudevi::enumToString(AIProvider::freeModels)}});
    // A stored text must be a raw value exactly, case and all; the registered
    // default read in place of a missing one always is.
    const std::optional<QString> stored = settings->string(providerKey);
    if (stored && !duzudevi::enumFromString<AIProvider>(*stored))
        settings->remove(providerKey);
}

} // namespace vosk::ProviderChoice
