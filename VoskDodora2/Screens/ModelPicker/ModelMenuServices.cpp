/*
 * Fills the services structure with the application's shared stores and wraps the sign-in and
 * endpoint calls as coroutines that fit its two function members.
 */
#include "Screens/ModelPicker/ModelMenuServices.h"

#include "Core/Models/VoskProxy.h"
#include "Screens/Accounts/ChatGPTAccountState.h"
#include "Core/Models/ChatModelPicks.h"
#include "Core/Models/HostedModels.h"
#include "Core/Accounts/ModelLimitSwitch.h"
#include "Core/SignIn/ProviderSignIn.h"

namespace vosk {

namespace {

QCoro::Task<std::optional<VoskAuth::SignIn>> signInWith(VoskAuth::Provider provider)
{
    // Google is the one provider tested for; any other value goes to the Apple sign-in.
    if (provider == VoskAuth::Provider::google)
        co_return co_await VoskAuth::signInWithGoogle();
    co_return co_await VoskAuth::signInWithApple();
}

QCoro::Task<> prepareSharedProxy()
{
    co_await VoskProxy::shared().prepare(false);
}

} // namespace

ModelMenuServices ModelMenuServices::application()
{
    // Aggregate initialisation goes by position, so this order must match the order of the members
    // in the structure.
    return {&ChatModelPicks::shared(),
            &ChatGPTAccountState::shared(),
            &HostedModels::shared(),
            &ModelLimitSwitch::shared(),
            signInWith,
            prepareSharedProxy};
}

} // namespace vosk
