#pragma once

#include "Foundation/EnumStrings.h"

#include <QString>
#include <array>

namespace duzudevi {

// How the OpenAI provider is reached: the person's ChatGPT sign-in or their
// own API key.
enum class OpenAIAuthMode {
    chatGPT,
    apiKey,
};

template<>
struct EnumStrings<OpenAIAuthMode> {
    static constexpr std::array values{
        std::pair{OpenAIAuthMode::chatGPT, std::string_view("chatgpt")},
        std::pair{OpenAIAuthMode::apiKey, std::string_view("api_key")},
    };
};

inline constexpr std::array allOpenAIAuthModes{OpenAIAuthMode::chatGPT, OpenAIAuthMode::apiKey};

QString displayName(OpenAIAuthMode mode);

} // namespace duzudevi
