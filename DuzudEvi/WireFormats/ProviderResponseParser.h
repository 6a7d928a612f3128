#pragma once

#include "WireFormats/AgentRoundResponse.h"
#include "WireFormats/RoundParsingState.h"
#include "ChatGPTAuth/AIProviderRequestFormat.h"

#include <QByteArray>

namespace duzudevi::ProviderResponseParser {

// The body of a successful exchange, read by the parser of the loop's wire
// format. Never throws.
AgentRoundResult parse(AIProviderRequestFormat format, const QByteArray& body, RoundParsingState& state);

} // namespace duzudevi::ProviderResponseParser
