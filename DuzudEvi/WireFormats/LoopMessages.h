#pragma once

#include "Json/Json.h"
#include "Providers/AIProvider.h"

#include <QSet>
#include <QString>
#include <vector>

namespace duzudevi::LoopMessages {

// The loop keeps its conversation as one list of JSON messages in the
// Anthropic Messages shape: {"role": "user" | "assistant", "content": text or
// an array of typed blocks}. Private block kinds carry what the other wire
// formats return and must get back on later rounds:
//   "openai_reasoning"          {"field", "text"}   chat-completions reasoning
//   "openai_reasoning_details"  {"details": [...]}  chat-completions reasoning details
//   "openai_responses_item"     {"item": {...}}     a Responses output item
// Every reader skips what it does not understand and never changes the list.

// What stands in the conversation for an image the model may not be sent.
inline const QString imageNotShownNote =
    QStringLiteral("(The image itself is not shown: the current model cannot be sent images.)");

// {"type": "ephemeral"}: the prompt-cache mark of a block.
Json ephemeralCacheControl();
// {"type": "text", "text": text}
Json textBlock(const QString& text);
// A message with an array of blocks.
Json message(const QString& role, Json blocks);

// Appends {"role": "assistant", "content": blocks}, also for no blocks.
void appendAssistantMessage(std::vector<Json>& messages, Json blocks);

// The "text" of every block that has a string one, whatever its kind, each
// trimmed, empty ones dropped, joined with two line feeds.
QString systemPromptText(const Json& blocks);

// The non-empty "text" of every "text" block, glued without a separator.
QString plainText(const Json& blocks);

// The "tool_use_id" of every top-level "tool_result" block of every message.
QSet<QString> answeredToolUseIDs(const std::vector<Json>& messages);

// "thinking", "redacted_thinking", "openai_reasoning",
// "openai_reasoning_details", or a carried Responses item of type "reasoning".
bool isReasoningBlock(const Json& block);

// The array "content" of a message, or null when the content is not an array.
const Json* contentBlocks(const Json& message);

// Whether the model may be sent images: every OpenAI model; a hosted model
// only when its catalogue entry says so (a model missing from it may not).
bool modelAcceptsImages(AIProvider provider, const QString& model);

} // namespace duzudevi::LoopMessages
