#pragma once

#include "Core/Identity/VoskAuthProvider.h"

#include "Providers/ModelChoice.h"

#include <functional>

namespace vosk {

// What the model picker panel asks of its owner, the composer's model menu:
// the panel only reports a choice; the owner carries it out.
struct ModelPickerPanelActions {
    std::function<void(const duzudevi::ModelChoice&)> pick;
    std::function<void(VoskAuth::Provider)> signInToVosk;
    std::function<void()> signInToChatGPT;
    std::function<void()> signOutOfChatGPT;
    // Empty when the screen offers no plan sheet: the premium page then has
    // no "Manage" row.
    std::function<void()> managePremium;
    // Opens the accounts sheet, where an OpenAI API key is entered.
    std::function<void()> useAPIKey;
};

} // namespace vosk
