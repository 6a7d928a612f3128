#pragma once

#include "Foundation/EnumStrings.h"

#include <QString>
#include <array>

namespace duzudevi {

// Where a model is reached. The raw value (enumToString) is what is stored
// and logged, and it is the provider's identity.
enum class AIProvider {
    // Through the person's ChatGPT sign-in or their own OpenAI API key.
    openAI,
    // The hosted free models behind the gateway.
    freeModels,
    // The hosted premium models behind the gateway.
    premiumModels,
};

template<>
struct EnumStrings<AIProvider> {
    static constexpr std::array values{
        std::pair{AIProvider::openAI, std::string_view("openAI")},
        std::pair{AIProvider::freeModels, std::string_view("freeModels")},
        std::pair{AIProvider::premiumModels, std::string_view("premiumModels")},
    };
};

// Every provider, in the order the pickers list them.
inline constexpr std::array allAIProviders{AIProvider::openAI, AIProvider::freeModels, AIProvider::premiumModels};

QString displayName(AIProvider provider);

} // namespace duzudevi
