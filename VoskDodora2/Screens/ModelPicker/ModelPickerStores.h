#pragma once

#include "Core/Application/DeferredWork.h"

#include <functional>

namespace vosk {

class ChatGPTAccountState;
class ChatModelPicks;
class FreeSips;
class HostedModels;

// The stores the model picker reads and observes; the application's shared
// ones, or a test's own.
struct ModelPickerStores {
    HostedModels* hostedModels = nullptr;
    ChatModelPicks* picks = nullptr;
    ChatGPTAccountState* chatGPT = nullptr;
    FreeSips* freeSips = nullptr;
    // Whether a backend account is signed in now.
    std::function<bool()> isVoskSignedIn;
    // Whether the Google sign-in has a client to sign in with.
    std::function<bool()> isGoogleConfigured;
    // Delayed work (the scroll to the chat's model); empty uses Qt timers.
    DeferredWork::Schedule schedule;

    static ModelPickerStores shared();
};

} // namespace vosk
