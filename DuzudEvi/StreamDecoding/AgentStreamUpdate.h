#pragma once

#include "StreamDecoding/AgentStreamUpdateKind.h"
#include "StreamDecoding/AgentToolStreamProgress.h"

#include <QString>
#include <optional>

namespace duzudevi {

// One live update of a running request, handed to the loop's caller.
struct AgentStreamUpdate {
    int round = 0;
    AgentStreamUpdateKind kind = AgentStreamUpdateKind::response;
    // Thinking: the reasoning so far. Response: the visible reply so far
    // (after any reply text carried over from a cut-off earlier response).
    // Tool: the status line of the streamed tool call.
    QString text;
    // Present for tool updates.
    std::optional<AgentToolStreamProgress> tool;

    bool operator==(const AgentStreamUpdate&) const = default;
};

} // namespace duzudevi
