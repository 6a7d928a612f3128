#pragma once

#include "Json/Json.h"

#include <QString>
#include <optional>
#include <vector>

namespace duzudevi::ResponsesInputItems {

// The conversation as Responses input items: message items for text and
// attachments, function calls and their outputs, and the provider's own
// output items that the loop carried in "openai_responses_item" (reasoning
// with its encrypted content, messages, calls), replayed as input.
// Documents go as text to the ChatGPT backend, which takes no files.
std::vector<Json> input(const std::vector<Json>& messages, bool isChatGPTBackend, const QString& traceID);

// A carried output item rebuilt as an input item; none when its type cannot
// be replayed or it lacks what the type needs.
std::optional<Json> replayableItem(const Json& item);

// A message item's text: a string "content" as it is, else the "text" of its
// "output_text" parts glued together, else empty.
QString messageItemText(const Json& item);

} // namespace duzudevi::ResponsesInputItems
