/*
 * Gathers the app's shared stores, a sign-in coroutine and a proxy-preparing coroutine into one
 * ModelMenuServices value.
 */
#include "ModelPicker/ModelMenuServices.h"

#include "Backend/VoskProxy.h"
#include "Models/ChatGPTAccountState.h"
#include "Models/ChatModelPicks.h"
#include "Models/HostedModels.h"
#include "Models/ModelLimitSwitch.h"
#include "SignIn/ProviderSignIn.h"

namespace vosk {

namespace {

// Every provider other than Google takes the Apple path.
QCoro::Task<std::optional<VoskAuth::SignIn>> signInWith(VoskAuth::Provider provider)
{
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
    // Values are matched by position, so this order has to follow the declaration of
    // ModelMenuServices.
    return {&ChatModelPicks::shared(),
            &ChatGPTAccountState::shared(),
            &HostedModels::shared(),
            &ModelLimitSwitch::shared(),
            signInWith,
            prepareSharedProxy};
}

} // namespace vosk
