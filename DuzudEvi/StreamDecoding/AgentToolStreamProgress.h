#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

namespace duzudevi {

// How far the arguments of one tool call have streamed, so the chat can say
// what the call is about to do before it runs.
struct AgentToolStreamProgress {
    // The call's place in the response: its content block or output index.
    qint64 blockIndex = 0;
    // Empty until the name has arrived.
    QString toolName;
    // The "file_path" argument once its value is complete.
    std::optional<QString> filePath;
    // The "pattern" argument once its value is complete.
    std::optional<QString> pattern;
    // UTF-8 bytes of argument text received so far.
    qint64 bytes = 0;
    bool isComplete = false;

    bool operator==(const AgentToolStreamProgress&) const = default;
};

} // namespace duzudevi
