/*
 * Picks the request builder that matches the provider's wire format and passes the round's inputs
 * on unchanged.
 */
#include "AgentLoop/WireFormatRequest.h"

#include "AgentLoop/AnthropicMessagesRequest.h"
#include "AgentLoop/ChatCompletionsRequest.h"
#include "AgentLoop/ResponsesRequest.h"

namespace duzudevi::WireFormatRequest {

ProviderRequest build(AIProviderRequestFormat format, const RoundRequestInputs& inputs)
{
    switch (format) {
    case AIProviderRequestFormat::anthropicMessages:
        return AnthropicMessagesRequest::request(inputs);
    case AIProviderRequestFormat::openAIChatCompletions:
        return ChatCompletionsRequest::request(inputs);
    // Leaves the switch for the shared return below, so that every path returns a value; there is
    // no default label, which lets compilers warn about an unhandled format.
    case AIProviderRequestFormat::openAIResponses:
        break;
    }
    return ResponsesRequest::request(inputs);
}

} // namespace duzudevi::WireFormatRequest
