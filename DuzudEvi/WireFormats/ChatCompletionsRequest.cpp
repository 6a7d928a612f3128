/*
 * Translates the loop's messages, which hold content blocks, into a streamed Chat Completions
 * POST. request() sets the headers and serializes body(), which gathers messages() and tools(). An
 * assistant turn goes through assistantMessage() and toolCall(), a user turn through
 * userMessages(), which may split one message into several because a tool result has to be a
 * "tool" message of its own. Blocks with no counterpart in this format are left out, and a model
 * that takes no images gets a note in their place.
 */
#include "WireFormats/ChatCompletionsRequest.h"

#include "Json/UntypedJson.h"
#include "Tools/ToolType.h"
#include "WireFormats/AttachmentSource.h"
#include "WireFormats/FunctionToolDefinition.h"
#include "WireFormats/LoopMessages.h"
#include "WireFormats/ToolCallArguments.h"

#include <QStringList>

namespace duzudevi::ChatCompletionsRequest {

ProviderRequest request(const RoundRequestInputs& inputs)
{
    ProviderRequest request = ProviderRequest::streamingJsonPost(inputs.baseURL, QStringLiteral("/chat/completions"));
    request.setHeader("Cache-Control", QStringLiteral("no-cache"));
    request.setHeader("Accept-Language", QStringLiteral("en-US,en"));
    request.setHeader("Authorization", QStringLiteral("Bearer ") + inputs.apiKey);
    request.setHeaders(inputs.extraHeaders);
    if (inputs.provider == AIProvider::freeModels)
        request.setHeader("X-Session-Affinity", inputs.sessionID());
    request.body = inputs.serializedBody(
        body(inputs),
        QStringLiteral("Failed to serialize OpenAI-compatible request body; request will be sent without a body"));
    return request;
}

Json body(const RoundRequestInputs& inputs)
{
    Json body{
        {"model", inputs.model},
        {"max_tokens", inputs.maxApiTokens},
        {"stream", true},
        {"stream_options", Json{{"include_usage", true}}},
        {"messages", messages(inputs)},
    };
    const std::vector<Json> toolList = tools(inputs.tools);
    if (!toolList.empty()) {
        body["tools"] = toolList;
        // Sent only together with a tool list. A compaction run still lists the tools but rules
        // out calling them.
        body["tool_choice"] = inputs.isCompactionRun ? "none" : "auto";
    }
    if (inputs.provider == AIProvider::freeModels)
        body["reasoning_effort"] = "high";
    return body;
}

std::vector<Json> messages(const RoundRequestInputs& inputs)
{
    std::vector<Json> chatMessages;
    const QString systemText = LoopMessages::systemPromptText(inputs.systemPrompt);
    if (!systemText.isEmpty())
        chatMessages.push_back(Json{{"role", "system"}, {"content", systemText}});

    // Collected over the whole conversation before the loop starts, because the result of a call
    // stands in a later message than the call itself.
    const QSet<QString> answered = LoopMessages::answeredToolUseIDs(inputs.messages);
    const bool acceptsImages = LoopMessages::modelAcceptsImages(inputs.provider, inputs.model);
    for (const Json& message : inputs.messages) {
        const auto role = UntypedJson::stringMember(message, "role");
        if (!role)
            continue;
        const Json* content = UntypedJson::member(message, "content");
        if (content && content->is_array()) {
            if (*role == QStringLiteral("assistant")) {
                if (auto converted = assistantMessage(*content, answered, inputs.traceID))
                    chatMessages.push_back(std::move(*converted));
            } else if (*role == QStringLiteral("user")) {
                // One user turn can give several chat messages, or none when no block yields a
                // part.
                for (Json& converted : userMessages(*content, acceptsImages))
                    chatMessages.push_back(std::move(converted));
            } else if (const QString text = LoopMessages::plainText(*content); !text.isEmpty()) {
                // Any other role keeps only its text, and is left out when there is none.
                chatMessages.push_back(Json{{"role", *role}, {"content", text}});
            }
        } else if (content && content->is_string() && !content->get_ref<const std::string&>().empty()) {
            chatMessages.push_back(Json{{"role", *role}, {"content", *content}});
        }
    }
    return chatMessages;
}

namespace {

const Json* firstBlockOfType(const Json& blocks, std::string_view type)
{
    for (const Json& block : blocks) {
        if (UntypedJson::hasStringType(block, type))
            return &block;
    }
    return nullptr;
}

} // namespace

// Gives nothing when no text, call, details or reasoning is left, so no empty assistant message is
// sent. Of each reasoning block type only the first block is read.
std::optional<Json> assistantMessage(const Json& blocks, const QSet<QString>& answeredToolUseIDs,
                                     const QString& traceID)
{
    const QString text = LoopMessages::plainText(blocks);

    const Json* detailsBlock = firstBlockOfType(blocks, "openai_reasoning_details");
    const Json* details = detailsBlock ? UntypedJson::arrayMember(*detailsBlock, "details") : nullptr;

    const Json* reasoningBlock = firstBlockOfType(blocks, "openai_reasoning");
    const QString reasoning = reasoningBlock ? UntypedJson::stringMemberOrEmpty(*reasoningBlock, "text") : QString();
    // The block records which field its reasoning came under, and the text goes back under that
    // name: "reasoning_content" when it says so, otherwise "reasoning".
    const bool usesReasoningContent =
        reasoningBlock && UntypedJson::stringMember(*reasoningBlock, "field") == QStringLiteral("reasoning_content");

    Json toolCalls = Json::array();
    for (const Json& block : blocks) {
        if (auto call = toolCall(block, answeredToolUseIDs, traceID))
            toolCalls.push_back(std::move(*call));
    }

    const bool hasDetails = details && !details->empty();
    if (text.isEmpty() && toolCalls.empty() && !hasDetails && reasoning.isEmpty())
        return std::nullopt;

    // The content is set even when the text is empty, as in a turn made up of tool calls alone.
    Json message{{"role", "assistant"}, {"content", text}};
    if (!toolCalls.empty())
        message["tool_calls"] = std::move(toolCalls);
    if (hasDetails)
        message["reasoning_details"] = *details;
    if (!reasoning.isEmpty())
        message[usesReasoningContent ? "reasoning_content" : "reasoning"] = reasoning;
    return message;
}

std::optional<Json> toolCall(const Json& block, const QSet<QString>& answeredToolUseIDs, const QString& traceID)
{
    if (!UntypedJson::hasStringType(block, "tool_use"))
        return std::nullopt;
    const auto name = UntypedJson::stringMember(block, "name");
    if (!name)
        return std::nullopt;
    const QString id = UntypedJson::stringMemberOrEmpty(block, "id");
    // A call to a tool this application does not know is kept only when the conversation answers
    // it. Dropping an answered call would leave its "tool" message pointing at a call that is not
    // there.
    if (!toolTypeNamed(*name) && !answeredToolUseIDs.contains(id))
        return std::nullopt;
    // This format carries the arguments as a string of JSON, not as an object, hence the
    // conversion of "input".
    return Json{{"id", id},
                {"type", "function"},
                {"function",
                 Json{{"name", *name},
                      {"arguments", ToolCallArguments::text(UntypedJson::member(block, "input"), traceID)}}}};
}

namespace {

Json textPart(const QString& text)
{
    return Json{{"type", "text"}, {"text", text}};
}

// The image part of an "image" block, when its source names a media type and data.
std::optional<Json> imagePart(const Json& imageBlock)
{
    const auto source = AttachmentSource::of(imageBlock);
    if (!source)
        return std::nullopt;
    return Json{{"type", "image_url"}, {"image_url", Json{{"url", source->dataURL()}}}};
}

std::optional<Json> documentPart(const Json& documentBlock)
{
    const auto source = AttachmentSource::of(documentBlock);
    if (!source)
        return std::nullopt;
    // Has to be decided before dataURL() is used, which would label the document's plain text as
    // Base64.
    if (source->isText)
        return textPart(source->data);
    return Json{{"type", "file_url"}, {"file_url", Json{{"url", source->dataURL()}}}};
}

// Collects a user message's parts and turns them into chat messages.
class UserMessageParts {
public:
    void add(Json part) { m_pending.push_back(std::move(part)); }
    // Held apart from the pending parts, since they must not be sent before the last tool message.
    void addToolImages(std::vector<Json> images)
    {
        for (Json& image : images)
            m_toolImages.push_back(std::move(image));
    }
    void addToolMessage(const QString& toolUseID, const QString& text)
    {
        // Parts added before this result become a user message first, which keeps them ahead of it
        // in the conversation.
        flush();
        m_messages.push_back(Json{{"role", "tool"}, {"tool_call_id", toolUseID}, {"content", text}});
    }

    // Puts the tool images, under a caption, in front of the parts still pending, so that they
    // follow the last tool message and do not come between two results. Result A with an image,
    // result B and the text "ok" give tool A, tool B, then one user message of caption, image and
    // "ok". Moves the messages out, so it is to be called once, after everything was added.
    std::vector<Json> finish()
    {
        if (!m_toolImages.empty()) {
            Json front = Json::array({textPart(QStringLiteral("The images returned by the tool calls above:"))});
            for (Json& image : m_toolImages)
                front.push_back(std::move(image));
            for (Json& part : m_pending)
                front.push_back(std::move(part));
            m_pending = std::move(front);
            m_toolImages.clear();
        }
        flush();
        return std::move(m_messages);
    }

    // Sends a lone text part as a plain string and anything else as an array of parts. With
    // nothing pending it adds no message, which avoids empty user turns between consecutive tool
    // results.
    void flush()
    {
        if (m_pending.empty())
            return;
        if (m_pending.size() == 1 && UntypedJson::hasStringType(m_pending.front(), "text"))
            m_messages.push_back(Json{{"role", "user"}, {"content", m_pending.front()["text"]}});
        else
            m_messages.push_back(Json{{"role", "user"}, {"content", std::move(m_pending)}});
        // The branch for a lone text copies it, so without this reset the next flush would send
        // the same text again.
        m_pending = Json::array();
    }

private:
    Json m_pending = Json::array();
    std::vector<Json> m_toolImages;
    std::vector<Json> m_messages;
};

// Adds a tool message even when the content is missing or of another kind, with empty text, so
// that the call still has its answer.
void addToolResult(const Json& block, bool acceptsImages, UserMessageParts& parts)
{
    QString text;
    std::vector<Json> images;
    const Json* content = UntypedJson::member(block, "content");
    if (content && content->is_string()) {
        text = UntypedJson::text(*content);
    } else if (content && content->is_array()) {
        QStringList texts;
        for (const Json& inner : *content) {
            // Text is taken from any inner block that has some, whatever its type; the pieces are
            // joined by line breaks.
            if (const auto innerText = UntypedJson::nonEmptyStringMember(inner, "text"))
                texts.append(*innerText);
            if (UntypedJson::hasStringType(inner, "image")) {
                if (auto image = imagePart(inner))
                    images.push_back(std::move(*image));
            }
        }
        text = texts.join(QLatin1Char('\n'));
    }
    // Images cannot stay inside the text of the tool message. They are either handed on for the
    // user message that finish() builds, or replaced by one note, however many there are.
    if (!images.empty()) {
        if (acceptsImages)
            parts.addToolImages(std::move(images));
        else
            text += QStringLiteral("\n") + LoopMessages::imageNotShownNote;
    }
    parts.addToolMessage(UntypedJson::stringMemberOrEmpty(block, "tool_use_id"), text);
}

} // namespace

// Keeps the order of the blocks, apart from images inside tool results, which finish() moves. A
// block of another type still contributes its "text" when that is not empty.
std::vector<Json> userMessages(const Json& blocks, bool acceptsImages)
{
    UserMessageParts parts;
    for (const Json& block : blocks) {
        if (UntypedJson::hasStringType(block, "tool_result")) {
            addToolResult(block, acceptsImages, parts);
        } else if (UntypedJson::hasStringType(block, "image")) {
            if (!acceptsImages)
                parts.add(textPart(LoopMessages::imageNotShownNote));
            else if (auto image = imagePart(block))
                parts.add(std::move(*image));
        } else if (UntypedJson::hasStringType(block, "document")) {
            if (auto document = documentPart(block))
                parts.add(std::move(*document));
        } else if (const auto text = UntypedJson::nonEmptyStringMember(block, "text")) {
            parts.add(textPart(*text));
        }
    }
    return parts.finish();
}

// Definitions that yield no function tool are skipped, so the result can be shorter than the input
// or empty, in which case body() sends no tool keys.
std::vector<Json> tools(const std::vector<Json>& definitions)
{
    std::vector<Json> functions;
    for (const Json& definition : definitions) {
        const auto tool = FunctionToolDefinition::of(definition);
        if (!tool)
            continue;
        const Json function{
            {"name", tool->name}, {"description", tool->description}, {"parameters", tool->parameters}};
        functions.push_back(Json{{"type", "function"}, {"function", function}});
    }
    return functions;
}

} // namespace duzudevi::ChatCompletionsRequest
