#pragma once

#include "Foundation/EnumStrings.h"

#include <array>

namespace duzudevi {

// Why the model ended a round, as the round driver acts on it. The raw value
// (enumToString) is what logs carry; enumFromString matches exactly.
enum class AgentRoundStopReason {
    endTurn,
    toolUse,
    pauseTurn,
    maxTokens,
    stopSequence,
    refusal,
    unknown,
};

template<>
struct EnumStrings<AgentRoundStopReason> {
    static constexpr std::array values{
        std::pair{AgentRoundStopReason::endTurn, std::string_view("end_turn")},
        std::pair{AgentRoundStopReason::toolUse, std::string_view("tool_use")},
        std::pair{AgentRoundStopReason::pauseTurn, std::string_view("pause_turn")},
        std::pair{AgentRoundStopReason::maxTokens, std::string_view("max_tokens")},
        std::pair{AgentRoundStopReason::stopSequence, std::string_view("stop_sequence")},
        std::pair{AgentRoundStopReason::refusal, std::string_view("refusal")},
        std::pair{AgentRoundStopReason::unknown, std::string_view("unknown")},
    };
};

} // namespace duzudevi
