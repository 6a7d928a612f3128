#pragma once

#include "Agents/AgentTranscript.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace duzudevi {
class ChatStateStore;
}

namespace vosk {

// The readable account of one sub-agent run: the task it was given, its
// steps in order and how its stored record says it ended. Made anew from the
// run thread's history and resumable request on every load.
struct AgentRunTrace {
    struct Tool {
        QString line;
        // The call's arguments as pretty JSON text with sorted keys, or empty.
        QString input;
        // Absent while the call has no result.
        std::optional<duzudevi::AgentTranscript::ToolResult> result;

        bool operator==(const Tool&) const = default;
    };

    struct Step {
        enum class Kind { reasoning, text, tool, message, compaction };

        // The step's 0-based position in the trace.
        int id = 0;
        Kind kind = Kind::text;
        // The text of every kind but tool.
        QString text;
        std::optional<Tool> tool;

        bool operator==(const Step&) const = default;
    };

    // The stored state only: whether the run goes on right now is the
    // running store's to say.
    struct Outcome {
        enum class Kind { finished, failed, inProgress, ended };

        Kind kind = Kind::ended;
        // The report of a finished run, the failure text of a failed one.
        QString text;

        bool operator==(const Outcome&) const = default;
    };

    QString brief;
    std::vector<Step> steps;
    Outcome outcome;

    bool operator==(const AgentRunTrace&) const = default;

    // Reads off the GUI thread; unreadable files count as empty.
    static QCoro::Task<AgentRunTrace> load(QString runThreadID, std::shared_ptr<duzudevi::ChatStateStore> store);
    // The same, blocking: for a caller already off the GUI thread.
    static AgentRunTrace read(const QString& runThreadID, const duzudevi::ChatStateStore& store);
};

} // namespace vosk
