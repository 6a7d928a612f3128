/*
 * Picks the response parser that matches the request format and hands it the body together with
 * the caller's parsing state, which the chosen parser receives by reference.
 */
#include "WireFormats/ProviderResponseParser.h"

#include "WireFormats/AnthropicMessagesResponseParser.h"
#include "WireFormats/ChatCompletionsResponseParser.h"
#include "WireFormats/ResponsesResponseParser.h"

namespace duzudevi::ProviderResponseParser {

AgentRoundResult parse(AIProviderRequestFormat format, const QByteArray& body, RoundParsingState& state)
{
    switch (format) {
    case AIProviderRequestFormat::anthropicMessages:
        return AnthropicMessagesResponseParser::parse(body, state);
    case AIProviderRequestFormat::openAIChatCompletions:
        return ChatCompletionsResponseParser::parse(body, state);
    case AIProviderRequestFormat::openAIResponses:
        return ResponsesResponseParser::parse(body, state);
    }
    // Reached only for a value outside the three cases, which is then read as Anthropic Messages.
    return AnthropicMessagesResponseParser::parse(body, state);
}

} // namespace duzudevi::ProviderResponseParser
