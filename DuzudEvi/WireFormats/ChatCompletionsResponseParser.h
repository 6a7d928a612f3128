#pragma once

#include "WireFormats/AgentRoundResponse.h"
#include "WireFormats/RoundParsingState.h"

#include <QByteArray>
#include <optional>

namespace duzudevi::ChatCompletionsResponseParser {

// Reads one chat-completion object with one choice (the body the stream
// accumulator assembled) into a round. Stores the provider's request id and
// adds the round's tokens to the totals. Never throws.
AgentRoundResult parse(const QByteArray& body, RoundParsingState& state);

// A usable tool call makes it toolUse whatever the finish reason says.
AgentRoundStopReason stopReason(const std::optional<QString>& finishReason, bool hasToolCalls);

// The text of a chat message: a string "content" as it is, an array of
// parts as their plain text, anything else empty.
QString messageText(const Json& message);

} // namespace duzudevi::ChatCompletionsResponseParser
