#pragma once

#include "Foundation/EnumStrings.h"
#include "Providers/OpenAIAuthMode.h"
#include "Providers/OpenAIReasoningEffort.h"

#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace duzudevi {

// The OpenAI models the picker offers by name. The raw value is the model id
// sent to OpenAI; enumFromString gives an option only for an exact match,
// which is also how to ask whether a model id is one of them.
enum class OpenAIModelOption {
    gpt6Astra,
    gpt6Sol,
    gpt6Luna,
    gpt56Sol,
    gpt56Terra,
    gpt56Luna,
    gpt55,
};

template<>
struct EnumStrings<OpenAIModelOption> {
    static constexpr std::array values{
        std::pair{OpenAIModelOption::gpt6Astra, std::string_view("gpt-6-astra")},
        std::pair{OpenAIModelOption::gpt6Sol, std::string_view("gpt-6-sol")},
        std::pair{OpenAIModelOption::gpt6Luna, std::string_view("gpt-6-luna")},
        std::pair{OpenAIModelOption::gpt56Sol, std::string_view("gpt-5.6-sol")},
        std::pair{OpenAIModelOption::gpt56Terra, std::string_view("gpt-5.6-terra")},
        std::pair{OpenAIModelOption::gpt56Luna, std::string_view("gpt-5.6-luna")},
        std::pair{OpenAIModelOption::gpt55, std::string_view("gpt-5.5")},
    };
};

inline constexpr std::array allOpenAIModelOptions{
    OpenAIModelOption::gpt6Astra, OpenAIModelOption::gpt6Sol,   OpenAIModelOption::gpt6Luna,
    OpenAIModelOption::gpt56Sol,  OpenAIModelOption::gpt56Terra, OpenAIModelOption::gpt56Luna,
    OpenAIModelOption::gpt55,
};

QString displayName(OpenAIModelOption option);

// The efforts the model accepts, lowest first.
std::vector<OpenAIReasoningEffort> supportedEfforts(OpenAIModelOption option);

// The effort itself when the model accepts it, else the accepted effort
// nearest in rank; a tie goes to the higher one.
OpenAIReasoningEffort nearestSupportedEffort(OpenAIModelOption option, OpenAIReasoningEffort effort);

// The context window in tokens, which depends on how OpenAI is reached.
qint64 contextWindow(OpenAIModelOption option, OpenAIAuthMode authMode);

} // namespace duzudevi
