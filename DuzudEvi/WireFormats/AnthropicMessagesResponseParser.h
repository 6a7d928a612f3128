#pragma once

#include "WireFormats/AgentRoundResponse.h"
#include "WireFormats/RoundParsingState.h"

#include <QByteArray>

namespace duzudevi::AnthropicMessagesResponseParser {

// Reads one Anthropic Messages response object (the body the stream
// accumulator assembled) into a round. Adds the round's tokens to the
// state's totals. Never throws: failures are the VidivError of the result.
AgentRoundResult parse(const QByteArray& body, RoundParsingState& state);

// The stop reason of a "stop_reason" value; anything unrecognised is unknown.
AgentRoundStopReason stopReason(const Json* value);

} // namespace duzudevi::AnthropicMessagesResponseParser
