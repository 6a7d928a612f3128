/*
 * Creates a chat request, derives changed versions of it and converts it to and from JSON. A
 * request starts in beginning; paused, clearingPause and updating are const and return a changed
 * copy, so the caller has to keep the result. The copies retain the id and creation time, and they
 * always carry a progress log, even where the request they came from had none.
 */
#include "Conversation/ResumableChatRequest.h"

#include "Conversation/LossyConversationEntries.h"
#include "Json/JsonObjectWriter.h"

#include <QUuid>

namespace duzudevi {

namespace {

// Requests written before progress was kept have no log; a changed request gets an empty one.
std::vector<ResumableChatProgressLine> progressLinesOrEmpty(const ResumableChatRequest& request)
{
    return request.progressLog.value_or(std::vector<ResumableChatProgressLine>{});
}

} // namespace

ResumableChatRequest ResumableChatRequest::beginning(std::vector<ConversationEntry> history,
                                                     std::optional<QString> prompt, QString serverUserPrompt,
                                                     QStringList attachmentFilenames)
{
    ResumableChatRequest request;
    // Without braces the id is the plain 36-character form of the UUID.
    request.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    request.prompt = std::move(prompt);
    request.serverUserPrompt = std::move(serverUserPrompt);
    request.attachmentFilenames = std::move(attachmentFilenames);
    request.conversationHistory = std::move(history);
    request.createdAt = Date::now();
    // An empty log, not an absent one, marks a request that keeps progress from the start.
    request.progressLog = std::vector<ResumableChatProgressLine>();
    return request;
}

// Pausing an already paused request replaces all three pause fields; passing no message also
// removes the earlier one.
ResumableChatRequest ResumableChatRequest::paused(ResumableChatPauseReason reason, std::optional<QString> message,
                                                  Date at) const
{
    ResumableChatRequest copy = *this;
    copy.pausedAt = at;
    copy.pauseReason = reason;
    copy.pauseMessage = std::move(message);
    copy.progressLog = progressLinesOrEmpty(*this);
    return copy;
}

// Only the pause fields are reset, so the checkpoint and loop segments remain for the work to go
// on from.
ResumableChatRequest ResumableChatRequest::clearingPause() const
{
    ResumableChatRequest copy = *this;
    copy.pausedAt.reset();
    copy.pauseReason.reset();
    copy.pauseMessage.reset();
    copy.progressLog = progressLinesOrEmpty(*this);
    return copy;
}

// An absent argument means "keep what is there", so this method cannot remove a checkpoint or the
// loop segments.
ResumableChatRequest ResumableChatRequest::updating(std::optional<AgentLoopCheckpoint> newCheckpoint,
                                                    std::optional<std::vector<ResumableChatProgressLine>> newProgressLog,
                                                    std::optional<std::vector<AgentLoopSegment>> newLoopSegments) const
{
    ResumableChatRequest copy = *this;
    if (newCheckpoint)
        copy.checkpoint = std::move(newCheckpoint);
    // With three lines logged, passing no log keeps the three, while passing an empty log leaves
    // none.
    copy.progressLog = newProgressLog ? std::move(*newProgressLog) : progressLinesOrEmpty(*this);
    if (newLoopSegments)
        copy.loopSegments = std::move(newLoopSegments);
    return copy;
}

ResumableChatRequest ResumableChatRequest::fromJson(const JsonObjectReader& reader)
{
    ResumableChatRequest request;
    request.id = reader.get<QString>("id");
    request.prompt = reader.getOptional<QString>("prompt");
    request.serverUserPrompt = reader.get<QString>("serverUserPrompt");
    request.attachmentFilenames = reader.get<QStringList>("attachmentFilenames");
    // Read through LossyConversationEntries so that one entry of an unknown type does not make the
    // whole request unreadable.
    request.conversationHistory = reader.get<LossyConversationEntries>("conversationHistory").entries;
    request.createdAt = reader.get<Date>("createdAt");
    request.pausedAt = reader.getOptional<Date>("pausedAt");
    request.pauseReason = reader.getOptional<ResumableChatPauseReason>("pauseReason");
    request.pauseMessage = reader.getOptional<QString>("pauseMessage");
    request.checkpoint = reader.getOptional<AgentLoopCheckpoint>("checkpoint");
    // A missing log stays absent here instead of becoming empty, so reading and saving an
    // unchanged request does not add the key.
    request.progressLog = reader.getOptional<std::vector<ResumableChatProgressLine>>("progressLog");
    request.loopSegments = reader.getOptional<std::vector<AgentLoopSegment>>("loopSegments");
    return request;
}

Json ResumableChatRequest::toJson() const
{
    return JsonObjectWriter()
        .put("id", id)
        .putIfPresent("prompt", prompt)
        .put("serverUserPrompt", serverUserPrompt)
        .put("attachmentFilenames", attachmentFilenames)
        .put("conversationHistory", conversationHistory)
        .put("createdAt", createdAt)
        .putIfPresent("pausedAt", pausedAt)
        .putIfPresent("pauseReason", pauseReason)
        .putIfPresent("pauseMessage", pauseMessage)
        .putIfPresent("checkpoint", checkpoint)
        .putIfPresent("progressLog", progressLog)
        .putIfPresent("loopSegments", loopSegments)
        .take();
}

} // namespace duzudevi
