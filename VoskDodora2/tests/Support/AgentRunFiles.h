#pragma once

#include "Conversation/ConversationEntry.h"
#include "Conversation/ResumableChatRequest.h"
#include "Json/Json.h"
#include "Json/JsonText.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

// What a sub-agent run leaves in its run thread's files, in the Anthropic
// messages format: the provider messages of its stretches, the entries that
// hold them and the resumable request of a run still going.
namespace vosk::testing::AgentRunFiles {

using duzudevi::Json;

inline Json userMessage(const char* text)
{
    return {{"role", "user"}, {"content", text}};
}

inline Json assistantMessage(Json blocks)
{
    return {{"role", "assistant"}, {"content", std::move(blocks)}};
}

inline Json textBlock(const char* text)
{
    return {{"type", "text"}, {"text", text}};
}

inline Json toolUse(const std::string& id, const char* name, Json input)
{
    return {{"type", "tool_use"}, {"id", id}, {"name", name}, {"input", std::move(input)}};
}

// The message that answers a call: its text and the pictures it kept.
inline Json toolResult(const std::string& id, const std::string& text, const std::vector<QByteArray>& pictures = {})
{
    Json content = Json::array({{{"type", "text"}, {"text", text}}});
    for (const QByteArray& picture : pictures)
        content.push_back({{"type", "image"},
                           {"source",
                            {{"type", "base64"},
                             {"media_type", "image/png"},
                             {"data", picture.toBase64().toStdString()}}}});
    return {{"role", "user"},
            {"content", Json::array({{{"type", "tool_result"}, {"tool_use_id", id}, {"content", content}}})}};
}

// The brief, then `count` calls of list_files, each answered with "Listed <n>".
inline Json listingCalls(int count, int first = 0)
{
    Json messages = Json::array({userMessage("Brief")});
    for (int call = first; call < first + count; ++call) {
        const std::string id = "call_" + std::to_string(call);
        messages.push_back(assistantMessage(Json::array({toolUse(id, "list_files", Json::object())})));
        messages.push_back(toolResult(id, "Listed " + std::to_string(call)));
    }
    return messages;
}

inline QByteArray messagesData(const Json& messages)
{
    return duzudevi::JsonText::compact(messages);
}

// A history entry holding one stretch of the run.
inline duzudevi::ConversationEntry stretch(const Json& messages)
{
    duzudevi::ProviderConversationContext context;
    context.version = 2;
    context.transcriptData = messagesData(messages);
    return duzudevi::ConversationEntry::agentResponse({}, duzudevi::Date::now(), context);
}

// The request of a run still going, with the stretch of its checkpoint.
inline duzudevi::ResumableChatRequest runningRequest(std::optional<Json> checkpointMessages = std::nullopt)
{
    duzudevi::ResumableChatRequest request = duzudevi::ResumableChatRequest::beginning({}, QStringLiteral("Brief"));
    if (checkpointMessages) {
        duzudevi::AgentLoopCheckpoint checkpoint;
        checkpoint.messagesData = messagesData(*checkpointMessages);
        request.checkpoint = checkpoint;
    }
    return request;
}

} // namespace vosk::testing::AgentRunFiles
