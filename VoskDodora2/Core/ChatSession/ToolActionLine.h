#pragma once

#include "Conversation/ResumableChatProgressLine.h"
#include "Conversation/ResumableChatRequest.h"

#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

namespace vosk {

// One line of a running turn's live log. Handlers find a line again by its
// id; a live line stands for a tool call still being prepared or running.
struct ToolActionLine {
    enum class Kind { thinking, thinkingSummary, response, toolStarted, toolCompleted };

    QUuid id = QUuid::createUuid();
    QString text;
    Kind kind = Kind::thinking;
    bool isLive = false;

    // The line a paused request ends with.
    static inline const QString pauseText = QStringLiteral("Paused.");
    static ToolActionLine pauseLine();

    bool operator==(const ToolActionLine&) const = default;
};

// A request's saved lines as log lines, each with a new id and none live.
std::vector<ToolActionLine> progressLines(const std::optional<std::vector<duzudevi::ResumableChatProgressLine>>& saved);
// The log as the request keeps it: texts and kinds in order, without ids or liveness.
std::vector<duzudevi::ResumableChatProgressLine> resumableProgressLines(const std::vector<ToolActionLine>& lines);
// What the chat shows under a paused request: its saved lines, ending with
// the pause line; nothing without a request.
std::vector<ToolActionLine> pausedActivityLines(const std::optional<duzudevi::ResumableChatRequest>& request);

} // namespace vosk
