#include "ChatLookup/ToolCallThreads.h"

namespace vosk::ToolCallThreads {

std::optional<ToolCallContext> context(const QString&)
{
    return std::nullopt;
}

} // namespace vosk::ToolCallThreads
