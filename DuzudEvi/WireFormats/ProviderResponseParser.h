#pragma once

#include "Providers/AIProviderRequestFormat.h"
#include "WireFormats/AgentRoundResponse.h"
#include "WireFormats/RoundParsingState.h"

#include <QByteArray>

namespace duzudevi::ProviderResponseParser {

// The body of a successful exchange, read by the parser of the loop's wire
// format. Never throws.
AgentRoundResult parse(AIProviderRequestFormat format, const QByteArray& body, RoundParsingState& state);

} // namespace duzudevi::ProviderResponseParser
