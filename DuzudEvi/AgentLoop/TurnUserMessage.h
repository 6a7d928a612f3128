#pragma once

#include "Conversation/ConversationEntry.h"
#include "Conversation/MessageAttachment.h"
#include "Json/Json.h"
#include "Providers/AIProvider.h"

#include <QString>
#include <optional>
#include <vector>

namespace duzudevi::TurnUserMessage {

// What the first user message of a fresh request is made of.
struct TurnInputs {
    // Absent when the request only continues, for example after question cards.
    std::optional<QString> prompt;
    // The scope description and project texts of the turn.
    QString projectContext;
    // The chat's history, oldest first.
    std::vector<ConversationEntry> history;
    std::vector<MessageAttachment> attachments;
    AIProvider provider = AIProvider::openAI;
    QString model;
    // The provider identity whose stored transcripts may be replayed.
    QString contextScope;
};

// The loop's messages of a fresh request: the history as messages, then one
// user message with the attachments and the framed request, whose closing
// text block carries the prompt-cache mark.
std::vector<Json> buildMessages(const TurnInputs& inputs);

// The history from its last compaction on. An answer whose stored transcript
// belongs to providerID is replayed as that transcript (which, from version
// 2, also holds the prompt before it); other entries become plain text.
std::vector<Json> messagesFromHistory(const std::vector<ConversationEntry>& history, const QString& providerID);

// One content block per attachment, in order.
Json attachmentBlocks(const std::vector<MessageAttachment>& attachments, bool acceptsImages);

// The text that closes the user message.
QString requestText(const std::optional<QString>& prompt, const QString& projectContext);

} // namespace duzudevi::TurnUserMessage
