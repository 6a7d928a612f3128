#pragma once

#include "Integrations/IntegrationStore.h"

#include <QString>

#include <optional>

namespace vosk::AppIntegrationStore {

// The app's one integrations store, in "ZRIntegrations" of the app's folder,
// made on first use (without a folder when it could not be made).
duzudevi::IntegrationStore& shared();

// How the app's store is set up over its folder: a damaged list is set aside
// with a stamp, and each of this computer's data sources has its fixed catalog.
duzudevi::IntegrationStoreSetup setupIn(std::optional<QString> directory);

} // namespace vosk::AppIntegrationStore
