#pragma once

#include "Conversation/ProviderConversationContext.h"
#include "Json/Json.h"
#include "Providers/AIProvider.h"
#include "WireFormats/AgentRoundResponse.h"

#include <QString>
#include <optional>
#include <vector>

namespace duzudevi::ProviderConversationTranscript {

// Whose transcript it is: the loop's context scope (the provider identity
// a later turn compares), its model, and what its log events carry.
struct TranscriptOwner {
    QString contextScope;
    QString model;
    AIProvider provider = AIProvider::openAI;
    QString traceID;
};

// The provider-format transcript of a finished turn, kept with the answer
// so the next turn replays it: the messages from the turn's start (its user
// message included when it stands right before, which makes version 2),
// then the final round's assistant content. None, after a warning, when the
// transcript cannot be written as JSON.
std::optional<ProviderConversationContext> context(const std::vector<Json>& messages, qint64 turnStartIndex,
                                                   const AgentRoundResponse& finalRound,
                                                   const TranscriptOwner& owner);

bool containsReasoning(const std::vector<Json>& messages);

// The reasoning text a person may read, or none when there is none.
std::optional<QString> displayReasoning(const std::vector<Json>& messages);

// The messages of a stored context without prompt-cache marks; none when the
// context has a later version or its data is not a list of messages.
std::optional<std::vector<Json>> restoredTranscript(const ProviderConversationContext& context);

} // namespace duzudevi::ProviderConversationTranscript
