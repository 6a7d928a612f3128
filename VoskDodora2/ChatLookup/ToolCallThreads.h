#pragma once

#include "ChatLookup/ToolCallContext.h"

#include <QString>
#include <optional>

// Which chat made a tool call, by the call's invocation id. The chat session
// records each round's calls before the engine runs them and forgets them
// when the round ends; a call never recorded has no known chat.
namespace vosk::ToolCallThreads {

std::optional<ToolCallContext> context(const QString& invocationID);
void record(const QString& invocationID, ToolCallContext context);
void forget(const QString& invocationID);

} // namespace vosk::ToolCallThreads
