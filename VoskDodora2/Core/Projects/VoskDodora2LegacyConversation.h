#pragma once

#include "Conversation/ConversationEntry.h"
#include "Core/Projects/VoskDodora2LegacyEntry.h"

#include <QString>
#include <optional>
#include <vector>

// The earlier app's one conversation per project turned into a chat's history.
namespace vosk::VoskDodora2Migration {

inline constexpr qsizetype historyBudget = 120000;

// The chat entries of the legacy entries, in order, those without one left
// out. A prompt keeps only attachment names that are plain file names of
// regular files in the attachments folder.
std::vector<duzudevi::ConversationEntry> conversationEntries(
    const std::vector<LegacyEntry>& entries, const QString& attachmentsFolder);
std::optional<duzudevi::ConversationEntry> conversationEntry(
    const LegacyEntry& entry, const QString& attachmentsFolder);

// The text a person wrote or started a ticket with; none for other entries.
std::optional<QString> promptText(const LegacyEntry& entry);

// The newest entries within the budget of user-perceived characters, reaching
// back to a user prompt and starting at one where the list has one. The last
// entry always stays.
std::vector<duzudevi::ConversationEntry> trimHistory(
    const std::vector<duzudevi::ConversationEntry>& entries, qsizetype budget = historyBudget);

// The id of the chat made from a project's conversation: the same project id
// always gives the same upper-case UUID.
QString legacyChatID(const QString& projectID);

// Copies each prompt's attachments (and a ".jpg" one's thumbnail) into the
// chat's attachments folder; names that were not copied leave the prompt.
std::vector<duzudevi::ConversationEntry> copyAttachments(const std::vector<duzudevi::ConversationEntry>& entries,
    const QString& legacyAttachmentsFolder, const QString& chatAttachmentsFolder);

} // namespace vosk::VoskDodora2Migration
