#pragma once

#include "Conversation/AgentLoopCheckpoint.h"
#include "Conversation/AgentLoopSegment.h"
#include "Conversation/ConversationEntry.h"
#include "Conversation/ResumableChatPauseReason.h"
#include "Conversation/ResumableChatProgressLine.h"
#include "Foundation/Date.h"
#include "Json/JsonReader.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace duzudevi {

// One agent request of a chat from the moment it is sent until it ends,
// kept as "resumable.json" while it runs or waits paused. Every change makes
// a new value.
struct ResumableChatRequest {
    QString id;
    // The prompt as the person entered it.
    std::optional<QString> prompt;
    // The text of the user message sent to the model.
    QString serverUserPrompt;
    // Names of the request's files in the chat's "attachments" folder.
    QStringList attachmentFilenames;
    // The history as it stood when the request began.
    std::vector<ConversationEntry> conversationHistory;
    Date createdAt;
    // Set together when the request pauses and cleared together when it resumes.
    std::optional<Date> pausedAt;
    std::optional<ResumableChatPauseReason> pauseReason;
    std::optional<QString> pauseMessage;
    std::optional<AgentLoopCheckpoint> checkpoint;
    // Absent in requests written before progress was kept; an empty list is written as [].
    std::optional<std::vector<ResumableChatProgressLine>> progressLog;
    std::optional<std::vector<AgentLoopSegment>> loopSegments;

    bool isPaused() const { return pausedAt.has_value(); }

    // A request that begins now over the history: a new id, not paused, an
    // empty run log.
    static ResumableChatRequest beginning(std::vector<ConversationEntry> history, std::optional<QString> prompt = {},
                                          QString serverUserPrompt = {}, QStringList attachmentFilenames = {});

    // A copy paused for the reason at the time; the progress log becomes a list if it was absent.
    ResumableChatRequest paused(ResumableChatPauseReason reason, std::optional<QString> message, Date at) const;
    // A copy with the pause cleared, as when the request resumes.
    ResumableChatRequest clearingPause() const;
    // A copy in which each given argument replaces its field; an absent one keeps it.
    ResumableChatRequest updating(std::optional<AgentLoopCheckpoint> checkpoint,
                                  std::optional<std::vector<ResumableChatProgressLine>> progressLog,
                                  std::optional<std::vector<AgentLoopSegment>> loopSegments) const;

    // History entries that name no known type are kept in their place.
    static ResumableChatRequest fromJson(const JsonObjectReader& reader);
    Json toJson() const;
};

} // namespace duzudevi
