#pragma once

#include "Conversation/AgentLoopCheckpoint.h"
#include "Conversation/ProviderConversationContext.h"
#include "Json/Json.h"
#include "Tools/AgentTool.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace duzudevi {

// A readable account of one agent conversation (what was asked, what the
// model thought and said, which tools it called with which results), derived
// from the message list the agent loop keeps for a provider. Built in one go
// from its source and never updated; unreadable input gives an empty transcript.
class AgentTranscript {
public:
    struct ToolResult {
        bool success = true;
        // The result text shown to the person, without a "SUCCESS: " or "ERROR: " prefix.
        QString text;
        // Decoded image bytes returned with the result.
        std::vector<QByteArray> images;

        bool operator==(const ToolResult&) const = default;
    };

    struct ToolCall {
        AgentTool tool;
        // Absent while the call has no known result.
        std::optional<ToolResult> result;

        bool operator==(const ToolCall&) const = default;
    };

    struct Item {
        enum class Kind {
            // Text of a message that is not the assistant's (the person's prompt, a host's task).
            message,
            // The model's reasoning or thinking, trimmed.
            reasoning,
            // Visible text of the assistant, as written.
            text,
            toolCall,
        };

        Kind kind = Kind::message;
        // The text of a message, reasoning or text item.
        QString content;
        // The call of a toolCall item.
        std::optional<ToolCall> call;

        static Item message(QString content) { return {Kind::message, std::move(content), std::nullopt}; }
        static Item reasoning(QString content) { return {Kind::reasoning, std::move(content), std::nullopt}; }
        static Item text(QString content) { return {Kind::text, std::move(content), std::nullopt}; }
        static Item toolCall(ToolCall call) { return {Kind::toolCall, {}, std::move(call)}; }

        bool operator==(const Item&) const = default;
    };

    // From the bytes of a message list: a JSON array of message objects.
    static AgentTranscript fromMessagesData(const QByteArray& messagesData);
    // From the provider's transcript kept with an agent answer.
    static AgentTranscript fromContext(const ProviderConversationContext& context);
    // From a paused run: its messages, then the pending assistant answer
    // paired with the tool calls that had already finished.
    static AgentTranscript fromCheckpoint(const AgentLoopCheckpoint& checkpoint);

    const std::vector<Item>& items() const { return m_items; }

    // The reasoning strings of one reasoning detail object: its "text", then
    // its "summary" (a string, objects with "text", or strings).
    static QStringList reasoningTexts(const Json& detail);

    // Joins streamed pieces of one reasoning text. Some streams send line
    // breaks as pieces of their own between words; when that pattern is
    // clear the breaks are dropped and sentences get their space back,
    // otherwise the pieces are simply concatenated.
    static QString joinFragments(const QStringList& fragments);

private:
    explicit AgentTranscript(std::vector<Item> items)
        : m_items(std::move(items))
    {
    }

    std::vector<Item> m_items;
};

} // namespace duzudevi
