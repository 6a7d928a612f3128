#pragma once

#include "Foundation/EnumStrings.h"

namespace duzudevi {

// What a resumed agent loop does next.
enum class AgentLoopCheckpointStage {
    // Send the conversation to the model.
    readyForNextRound,
    // Run the tool calls the model asked for.
    executingTools,
};

template<>
struct EnumStrings<AgentLoopCheckpointStage> {
    static constexpr std::array values{
        std::pair{AgentLoopCheckpointStage::readyForNextRound, std::string_view("readyForNextRound")},
        std::pair{AgentLoopCheckpointStage::executingTools, std::string_view("executingTools")},
    };
};

} // namespace duzudevi
