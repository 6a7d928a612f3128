#pragma once

#include "ProviderTransport/ProviderRequest.h"
#include "WireFormats/RoundRequestInputs.h"

#include <QSet>

namespace duzudevi::ChatCompletionsRequest {

// The POST to base URL + "/chat/completions", streamed. Throws
// VidivError::configurationError when the base URL cannot be used.
ProviderRequest request(const RoundRequestInputs& inputs);

Json body(const RoundRequestInputs& inputs);

// The system prompt, then the conversation as chat messages.
std::vector<Json> messages(const RoundRequestInputs& inputs);

// The blocks of one assistant message as at most one chat message; none when
// it would carry no text, tool call or reasoning.
std::optional<Json> assistantMessage(const Json& blocks, const QSet<QString>& answeredToolUseIDs,
                                     const QString& traceID);

// The blocks of one user message: a tool message per tool result, in block
// order, then one user message with the tool results' images and the rest.
std::vector<Json> userMessages(const Json& blocks, bool acceptsImages);

// One "tool_use" block as a function call. A call of a tool that is not one
// of the library's own is sent only when its result is in the conversation.
std::optional<Json> toolCall(const Json& block, const QSet<QString>& answeredToolUseIDs, const QString& traceID);

// The definitions with a string name, a string description and an object
// schema, as function tools.
std::vector<Json> tools(const std::vector<Json>& definitions);

} // namespace duzudevi::ChatCompletionsRequest
