#pragma once

#include "Foundation/EnumStrings.h"

#include <QString>
#include <array>

namespace duzudevi {

// The reasoning effort asked of an OpenAI model. The cases are declared from
// lowest to highest, so their order is their rank.
enum class OpenAIReasoningEffort {
    low,
    medium,
    high,
    xhigh,
    max,
};

template<>
struct EnumStrings<OpenAIReasoningEffort> {
    static constexpr std::array values{
        std::pair{OpenAIReasoningEffort::low, std::string_view("low")},
        std::pair{OpenAIReasoningEffort::medium, std::string_view("medium")},
        std::pair{OpenAIReasoningEffort::high, std::string_view("high")},
        std::pair{OpenAIReasoningEffort::xhigh, std::string_view("xhigh")},
        std::pair{OpenAIReasoningEffort::max, std::string_view("max")},
    };
};

inline constexpr std::array allOpenAIReasoningEfforts{
    OpenAIReasoningEffort::low,   OpenAIReasoningEffort::medium, OpenAIReasoningEffort::high,
    OpenAIReasoningEffort::xhigh, OpenAIReasoningEffort::max,
};

QString displayName(OpenAIReasoningEffort effort);

// The position from lowest (0) to highest.
constexpr int rank(OpenAIReasoningEffort effort)
{
    return static_cast<int>(effort);
}

} // namespace duzudevi
