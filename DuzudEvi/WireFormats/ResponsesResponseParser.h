#pragma once

#include "WireFormats/AgentRoundResponse.h"
#include "WireFormats/RoundParsingState.h"

#include <QByteArray>

namespace duzudevi::ResponsesResponseParser {

// Reads one Responses response object (the body the stream state assembled,
// or a plain JSON body) into a round: the text of its message items, a tool
// per function call and client tool-search call, and every kept output item
// as raw content for later rounds to replay. Stores the provider's request
// id and, for an accepted round, adds its tokens to the totals. Never throws.
AgentRoundResult parse(const QByteArray& body, RoundParsingState& state);

} // namespace duzudevi::ResponsesResponseParser
