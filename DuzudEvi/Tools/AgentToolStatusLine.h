#pragma once

#include "StreamDecoding/AgentToolStreamProgress.h"
#include "Json/Json.h"

#include <QString>
#include <QtGlobal>
#include <optional>

namespace duzudevi {

struct AgentTool;

// What one tool call is doing, in a line for the person.
struct AgentToolStatusLine {
    // The call the line belongs to.
    QString toolID;
    QString text;

    // The line while a call of the agent library's own tools runs, such as
    // "Reading git history...". None for other tools, whose texts the tool
    // manager knows, and for "ask_user", which shows a question instead.
    static std::optional<QString> runningText(const QString& toolName, const Json& parameters);
    // The line once the call finished, such as "Read git history"; none in
    // the same cases.
    static std::optional<QString> completedText(const AgentTool& tool);
    // The line of a call whose arguments are still streaming in from the model.
    static std::optional<QString> streamingText(const AgentToolStreamProgress& progress);
    // "1 byte", "512 bytes", "2.0 KB", "1.5 MB".
    static QString byteCountText(qint64 bytes);

    bool operator==(const AgentToolStatusLine&) const = default;
};

} // namespace duzudevi
