#include "Core/Integrations/AppIntegrationStore.h"

#include "Core/Application/AppDirectories.h"
#include "Core/Approvals/UnreadableFile.h"

#include "Integrations/IntegrationStore.h"

namespace vosk::AppIntegrationStore {

duzudevi::IntegrationStore& shared()
{
    static duzudevi::IntegrationStore store(duzudevi::IntegrationStoreSetup{
        AppDirectories::ensure(AppDirectories::integrations.name, AppDirectories::integrations.key),
        &setAsideUnreadableFile,
        // This computer's data sources have no catalogs yet.
        {},
    });
    return store;
}

} // namespace vosk::AppIntegrationStore
