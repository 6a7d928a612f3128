/*
 * Builds the streamed Messages POST for one round from that round's inputs. request() sets the
 * headers and serializes what body() assembles, and body() draws on messagesWithCacheMark() and
 * tools(). The inputs are only read: the cache mark goes onto a copy of the messages, so the
 * conversation itself stays unchanged.
 */
#include "WireFormats/AnthropicMessagesRequest.h"

#include "Json/UntypedJson.h"
#include "WireFormats/DeferredTools.h"
#include "WireFormats/LoopMessages.h"

namespace duzudevi::AnthropicMessagesRequest {

ProviderRequest request(const RoundRequestInputs& inputs)
{
    ProviderRequest request = ProviderRequest::streamingJsonPost(inputs.baseURL, QStringLiteral("/messages"));
    request.setHeader("Cache-Control", QStringLiteral("no-cache"));
    request.setHeader("anthropic-version", QStringLiteral("2023-06-01"));
    request.setHeader("x-api-key", inputs.apiKey);
    request.setHeaders(inputs.extraHeaders);
    if (inputs.isHostedProvider())
        request.setHeader("X-Session-Affinity", inputs.sessionID());
    request.body = inputs.serializedBody(
        body(inputs),
        QStringLiteral("Failed to serialize Anthropic request body; request will be sent without a body"));
    return request;
}

Json body(const RoundRequestInputs& inputs)
{
    Json body{
        {"model", inputs.model},
        {"max_tokens", inputs.maxApiTokens},
        {"stream", true},
        {"system", inputs.systemPrompt},
        {"messages", messagesWithCacheMark(inputs.messages)},
    };
    const std::vector<Json> toolList = tools(inputs);
    if (!toolList.empty()) {
        body["tools"] = toolList;
        // The tools stay in the body of a compaction run; only the choice keeps the model from
        // calling them. Without tools neither key is sent.
        if (inputs.isCompactionRun)
            body["tool_choice"] = Json{{"type", "none"}};
    }
    if (inputs.isHostedProvider()) {
        body["thinking"] = Json{{"type", "adaptive"}, {"display", "summarized"}};
        body["output_config"] = Json{{"effort", "high"}};
    }
    return body;
}

namespace {

struct BlockPosition {
    size_t message = 0;
    size_t block = 0;

    bool operator==(const BlockPosition&) const = default;
};

// Searches from the newest message and its last block backwards, so the first hit is the
// conversation's last result. The loop condition compares before it decrements, which lets an
// unsigned index stop after 0: with three messages the body sees 2, 1, 0.
std::optional<BlockPosition> lastToolResult(const std::vector<Json>& messages)
{
    for (size_t message = messages.size(); message-- > 0;) {
        const Json* blocks = LoopMessages::contentBlocks(messages[message]);
        if (!blocks)
            continue;
        for (size_t block = blocks->size(); block-- > 0;) {
            if (UntypedJson::hasStringType((*blocks)[block], "tool_result"))
                return BlockPosition{message, block};
        }
    }
    return std::nullopt;
}

// Gives null for content that is missing or plain text. The pointer leads into `message` and lasts
// only as long as its content is not replaced.
Json* mutableContentBlocks(Json& message)
{
    if (!message.is_object())
        return nullptr;
    const auto content = message.find("content");
    return content != message.end() && content->is_array() ? &*content : nullptr;
}

} // namespace

std::vector<Json> messagesWithCacheMark(const std::vector<Json>& messages)
{
    std::vector<Json> marked = messages;
    // A position found in `messages` also holds in `marked`, a copy with the same order that gains
    // and loses no blocks below.
    const auto target = lastToolResult(messages);
    if (!target)
        return marked;
    for (size_t message = 0; message < marked.size(); ++message) {
        Json* blocks = mutableContentBlocks(marked[message]);
        if (!blocks)
            continue;
        for (size_t block = 0; block < blocks->size(); ++block) {
            Json& toolResult = (*blocks)[block];
            if (!UntypedJson::hasStringType(toolResult, "tool_result"))
                continue;
            if (BlockPosition{message, block} == *target) {
                if (!toolResult.contains("cache_control"))
                    toolResult["cache_control"] = LoopMessages::ephemeralCacheControl();
            } else {
                // Erasing a missing key does nothing. With results at message 1 block 0 and
                // message 3 blocks 0 and 1, only the last one ends up marked.
                toolResult.erase("cache_control");
            }
        }
    }
    return marked;
}

std::vector<Json> tools(const RoundRequestInputs& inputs)
{
    if (inputs.toolLoading == ToolLoading::upFront)
        return inputs.tools;
    return DeferredTools::messagesTools(inputs.tools, inputs.deferredTools,
                                       DeferredTools::referencedToolNames(inputs.messages));
}

} // namespace duzudevi::AnthropicMessagesRequest
