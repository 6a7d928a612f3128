#pragma once

namespace duzudevi {
class IntegrationStore;
}

namespace vosk::AppIntegrationStore {

// The app's one integrations store, in "ZRIntegrations" of the app's folder,
// made on first use (without a folder when it could not be made).
duzudevi::IntegrationStore& shared();

} // namespace vosk::AppIntegrationStore
