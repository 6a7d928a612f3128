#pragma once

#include "Conversation/Card.h"
#include "Conversation/ProviderConversationContext.h"
#include "Tools/AgentRunSignals.h"
#include "Tools/TokenUsage.h"

#include <QString>
#include <optional>
#include <vector>

namespace duzudevi {

// What a finished agent request hands back.
struct AgentFinalResponse {
    QString message;
    // The token counts of the whole request.
    std::optional<TokenUsage> usage;
    // The model that answered.
    QString model;
    // Question cards the request raised for the person.
    std::vector<Card> formCards;
    AgentRunSignals runSignals;
    // The provider's transcript of the turn, kept with the answer in the history.
    std::optional<ProviderConversationContext> providerContext;

    bool operator==(const AgentFinalResponse&) const = default;
};

} // namespace duzudevi
