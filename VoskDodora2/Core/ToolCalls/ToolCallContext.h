#pragma once

#include <QString>
#include <optional>

namespace vosk {

// The chat a tool call belongs to.
struct ToolCallContext {
    std::optional<QString> projectID;
    // The thread whose agent made the call.
    QString threadID;
    // The chat the person sees: the thread itself, or the chat that started a sub-agent.
    QString chatThreadID;

    bool operator==(const ToolCallContext&) const = default;
};

} // namespace vosk
