/*
 * Makes the one store on the first call and hands out the same reference afterwards. The folder is
 * ensured only then, so its result, found or not, stays with the store for the rest of the run.
 */
#include "Core/Integrations/AppIntegrationStore.h"

#include "Core/Application/AppDirectories.h"
#include "Core/UnreadableFiles/UnreadableFile.h"
#include "Core/DeviceData/DeviceIntegrationCatalogs.h"

namespace vosk::AppIntegrationStore {

duzudevi::IntegrationStore& shared()
{
    static duzudevi::IntegrationStore store(
        setupIn(AppDirectories::ensure(AppDirectories::integrations.name, AppDirectories::integrations.key)));
    return store;
}

duzudevi::IntegrationStoreSetup setupIn(std::optional<QString> directory)
{
    return duzudevi::IntegrationStoreSetup{
        std::move(directory),
        &setAsideUnreadableFile,
        [](duzudevi::DeviceIntegrationKind kind) {
            return std::optional<duzudevi::IntegrationCatalog>(DeviceIntegrationCatalogs::catalog(kind));
        },
    };
}

} // namespace vosk::AppIntegrationStore
