#pragma once

#include "Core/Identity/VoskAuthProvider.h"
#include "Core/Backend/VoskAuthSignIn.h"

#include <QCoroTask>

#include <functional>
#include <optional>

namespace vosk {

class ChatGPTAccountState;
class ChatModelPicks;
class HostedModels;
class ModelLimitSwitch;

// The stores and sign-ins the composer's model and effort menus work with;
// the application's own unless a test gives others. The stores outlive
// the menus.
struct ModelMenuServices {
    ChatModelPicks* picks = nullptr;
    ChatGPTAccountState* chatGPT = nullptr;
    // Followed only, so that model names change with the catalogue.
    HostedModels* hostedModels = nullptr;
    ModelLimitSwitch* limitSwitch = nullptr;
    // The product-account sign-in with Apple or Google: the sign-in, none
    // when the person cancelled; a failure throws a sentence for the person.
    std::function<QCoro::Task<std::optional<VoskAuth::SignIn>>(VoskAuth::Provider)> signInToVosk;
    // Readies the hosted models' endpoints for the new account.
    std::function<QCoro::Task<>()> prepareHostedEndpoints;

    static ModelMenuServices application();
};

} // namespace vosk
