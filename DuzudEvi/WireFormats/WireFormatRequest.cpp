/*
 * Hands the inputs to the builder of the chosen wire format and lets its exceptions pass through
 * to the caller.
 */
#include "WireFormats/WireFormatRequest.h"

#include "WireFormats/AnthropicMessagesRequest.h"
#include "WireFormats/ChatCompletionsRequest.h"
#include "WireFormats/ResponsesRequest.h"

namespace duzudevi::WireFormatRequest {

ProviderRequest build(AIProviderRequestFormat format, const RoundRequestInputs& inputs)
{
    switch (format) {
    case AIProviderRequestFormat::anthropicMessages:
        return AnthropicMessagesRequest::request(inputs);
    case AIProviderRequestFormat::openAIChatCompletions:
        return ChatCompletionsRequest::request(inputs);
    // Breaks out to the shared return at the end, so a value outside the listed formats also gets
    // a Responses request.
    case AIProviderRequestFormat::openAIResponses:
        break;
    }
    return ResponsesRequest::request(inputs);
}

} // namespace duzudevi::WireFormatRequest
