#pragma once

#include "ProviderTransport/ProviderRequest.h"
#include "WireFormats/RoundRequestInputs.h"

namespace duzudevi::ResponsesRequest {

// The POST to base URL + "/responses", streamed: for the ChatGPT backend
// (sign-in), the OpenAI API (API key) and hosted models of this format.
// Throws VidivError::configurationError when the base URL cannot be used.
ProviderRequest request(const RoundRequestInputs& inputs);

Json body(const RoundRequestInputs& inputs);

// The definitions as Responses function tools. With on-demand loading the
// "tool_search" definition becomes the client tool-search tool, and when
// none is left while earlier search items are in the conversation, the
// empty search tool keeps those items valid.
std::vector<Json> tools(const std::vector<Json>& definitions, ToolLoading toolLoading,
                        const std::vector<Json>& messages);

// "high" for hosted models; for OpenAI the person's effort, brought to the
// nearest one their selected model accepts.
QString reasoningEffort(AIProvider provider);

} // namespace duzudevi::ResponsesRequest
