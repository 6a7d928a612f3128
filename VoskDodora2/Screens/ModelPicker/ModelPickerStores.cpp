/*
 * Fills the picker's stores with the application-wide instances, held as plain pointers that the
 * struct does not own.
 */
#include "Screens/ModelPicker/ModelPickerStores.h"

#include "Core/Accounts/FreeSips.h"
#include "Core/Backend/VoskAuth.h"
#include "Screens/Accounts/ChatGPTAccountState.h"
#include "Core/Models/ChatModelPicks.h"
#include "Core/Models/HostedModels.h"
#include "Core/SignIn/GoogleSignInConfiguration.h"

namespace vosk {

ModelPickerStores ModelPickerStores::shared()
{
    ModelPickerStores stores;
    stores.hostedModels = &HostedModels::shared();
    stores.picks = &ChatModelPicks::shared();
    stores.chatGPT = &ChatGPTAccountState::shared();
    stores.freeSips = &FreeSips::shared();
    // The two account checks are functions, so each call gets the current answer rather than the
    // one at construction.
    stores.isVoskSignedIn = [] { return VoskAuth::currentAccount().has_value(); };
    stores.isGoogleConfigured = [] { return VoskAuth::configuredGoogleClientID().has_value(); };
    return stores;
}

} // namespace vosk
