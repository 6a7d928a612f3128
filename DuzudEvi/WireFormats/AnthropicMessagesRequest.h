#pragma once

#include "ProviderTransport/ProviderRequest.h"
#include "WireFormats/RoundRequestInputs.h"

namespace duzudevi::AnthropicMessagesRequest {

// The POST to base URL + "/messages", streamed. Throws
// VidivError::configurationError when the base URL cannot be used.
ProviderRequest request(const RoundRequestInputs& inputs);

// "model", "max_tokens", "stream", "system", "messages"; "tools" when there
// are any (with "tool_choice" none in a compaction run); adaptive
// "thinking" and high effort for the hosted providers.
Json body(const RoundRequestInputs& inputs);

// The messages with one prompt-cache mark among the tool results: on the
// last "tool_result" of the conversation (kept as it is when it has one),
// removed from every other.
std::vector<Json> messagesWithCacheMark(const std::vector<Json>& messages);

// The tools as sent: up front as they are; on demand with the deferred
// groups and the tools that earlier search results referenced.
std::vector<Json> tools(const RoundRequestInputs& inputs);

} // namespace duzudevi::AnthropicMessagesRequest
