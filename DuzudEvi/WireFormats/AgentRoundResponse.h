#pragma once

#include "WireFormats/AgentRoundStopReason.h"
#include "Errors/VidivError.h"
#include "Json/Json.h"
#include "Tools/AgentTool.h"
#include "Tools/TokenUsage.h"

#include <QString>
#include <optional>
#include <variant>
#include <vector>

namespace duzudevi {

// One parsed model answer, as every wire format's parser hands it to the
// round driver.
struct AgentRoundResponse {
    // The answer text of the round; may be empty.
    QString message;
    // The calls this application must run, in the order the model made them.
    std::vector<AgentTool> localTools;
    // The request's running totals, not the round's own counts.
    std::optional<TokenUsage> usage;
    AgentRoundStopReason stopReason = AgentRoundStopReason::unknown;
    // The assistant's turn as content blocks of the loop's messages, appended
    // unchanged so the provider gets back exactly what it produced.
    Json rawAssistantContent = Json::array();

    bool operator==(const AgentRoundResponse&) const = default;
};

// A round ends with a parsed answer or with the request's error.
using AgentRoundResult = std::variant<AgentRoundResponse, VidivError>;

} // namespace duzudevi
