/*
 * Fills one bundle with pointers to shared stores and two account checks, so its holder reads the
 * live objects.
 */
#include "ModelPicker/ModelPickerStores.h"

#include "Account/FreeSips.h"
#include "Backend/VoskAuth.h"
#include "Models/ChatGPTAccountState.h"
#include "Models/ChatModelPicks.h"
#include "Models/HostedModels.h"
#include "SignIn/GoogleSignInConfiguration.h"

namespace vosk {

ModelPickerStores ModelPickerStores::shared()
{
    ModelPickerStores stores;
    stores.hostedModels = &HostedModels::shared();
    stores.picks = &ChatModelPicks::shared();
    stores.chatGPT = &ChatGPTAccountState::shared();
    stores.freeSips = &FreeSips::shared();
    // Both checks are lambdas, so VoskAuth is asked at each call and no answer is kept from here.
    stores.isVoskSignedIn = [] { return VoskAuth::currentAccount().has_value(); };
    stores.isGoogleConfigured = [] { return VoskAuth::configuredGoogleClientID().has_value(); };
    return stores;
}

} // namespace vosk
