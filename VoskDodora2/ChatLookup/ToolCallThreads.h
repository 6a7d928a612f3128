#pragma once

#include "ChatLookup/ToolCallContext.h"

#include <QString>
#include <optional>

// Which chat made a tool call, by the call's invocation id. The chat session
// model that registers each round's calls is not part of the application
// yet, so no call has a known chat.
namespace vosk::ToolCallThreads {

std::optional<ToolCallContext> context(const QString& invocationID);

} // namespace vosk::ToolCallThreads
