/*
 * Translates the loop's conversation into Responses input items, in conversation order. The entry
 * point first gathers the answered tool-call IDs, then sends each message's blocks to the user or
 * the assistant mapping. Both mappings hold back neighbouring text or parts and flush them before
 * any other item, so the order of the blocks survives. A block that carries a provider item is
 * replayed by rebuilding that item from chosen members only; otherwise an item is made from the
 * block itself. Blocks that yield nothing are left out.
 */
#include "WireFormats/ResponsesInputItems.h"

#include "Json/UntypedJson.h"
#include "Tools/ToolType.h"
#include "WireFormats/AttachedDocumentText.h"
#include "WireFormats/AttachmentSource.h"
#include "WireFormats/LoopMessages.h"
#include "WireFormats/ToolCallArguments.h"

#include <QSet>

namespace duzudevi::ResponsesInputItems {

namespace {

// An absent or empty ID leaves the member out altogether, so no rebuilt item has an empty "id".
void copyID(const Json& item, Json& rebuilt)
{
    if (const auto id = UntypedJson::nonEmptyStringMember(item, "id"))
        rebuilt["id"] = *id;
}

std::optional<Json> replayedReasoning(const Json& item)
{
    // The encrypted content is what makes reasoning replayable: the request is sent with "store"
    // false, so the item has to bring its own content. Without it there is no item.
    const auto encrypted = UntypedJson::nonEmptyStringMember(item, "encrypted_content");
    if (!encrypted)
        return std::nullopt;
    // The summary stays an array even when the source has none or no entry holds text.
    Json summary = Json::array();
    if (const Json* entries = UntypedJson::arrayMember(item, "summary")) {
        for (const Json& entry : *entries) {
            if (const auto text = UntypedJson::stringMember(entry, "text"))
                summary.push_back(Json{{"type", "summary_text"}, {"text", *text}});
        }
    }
    Json rebuilt{{"type", "reasoning"}, {"summary", std::move(summary)}, {"encrypted_content", *encrypted}};
    copyID(item, rebuilt);
    return rebuilt;
}

Json assistantMessageItem(const QString& text)
{
    return Json{{"type", "message"},
                {"role", "assistant"},
                {"content", Json::array({Json{{"type", "output_text"}, {"text", text}}})}};
}

std::optional<Json> replayedMessage(const Json& item)
{
    // The content is rebuilt as a single "output_text" part, so a message with parts "a" and "b"
    // comes back with one part "ab". This form exists even for an empty text.
    Json rebuilt = assistantMessageItem(messageItemText(item));
    if (const auto phase = UntypedJson::stringMember(item, "phase"))
        rebuilt["phase"] = *phase;
    copyID(item, rebuilt);
    return rebuilt;
}

std::optional<Json> replayedFunctionCall(const Json& item)
{
    const auto name = UntypedJson::stringMember(item, "name");
    // The call ID is required because it pairs the call with its output item; the "id" copied
    // below names only the item itself.
    const auto callID = UntypedJson::stringMember(item, "call_id");
    if (!name || !callID)
        return std::nullopt;
    Json rebuilt{{"type", "function_call"},
                 {"call_id", *callID},
                 {"name", *name},
                 {"arguments", UntypedJson::stringMemberOr(item, "arguments", QStringLiteral("{}"))}};
    if (const auto space = UntypedJson::nonEmptyStringMember(item, "namespace"))
        rebuilt["namespace"] = *space;
    copyID(item, rebuilt);
    return rebuilt;
}

std::optional<Json> replayedToolSearchCall(const Json& item)
{
    const auto callID = UntypedJson::stringMember(item, "call_id");
    if (!callID)
        return std::nullopt;
    // Taken over in whatever JSON shape it has, unlike the arguments of a function call, which are
    // kept only as a string.
    const Json* arguments = UntypedJson::member(item, "arguments");
    Json rebuilt{{"type", "tool_search_call"},
                 {"call_id", *callID},
                 {"execution", UntypedJson::stringMemberOr(item, "execution", QStringLiteral("client"))},
                 {"arguments", arguments ? *arguments : Json::object()}};
    if (const auto status = UntypedJson::stringMember(item, "status"))
        rebuilt["status"] = *status;
    copyID(item, rebuilt);
    return rebuilt;
}

std::optional<Json> replayedToolSearchOutput(const Json& item)
{
    const auto callID = UntypedJson::stringMember(item, "call_id");
    if (!callID)
        return std::nullopt;
    const Json* tools = UntypedJson::arrayMember(item, "tools");
    // One entry that is not an object empties the whole list. The output item itself is still
    // sent, so the search call keeps its answer.
    const bool toolsAreObjects =
        tools && std::all_of(tools->begin(), tools->end(), [](const Json& tool) { return tool.is_object(); });
    return Json{{"type", "tool_search_output"},
                {"call_id", *callID},
                {"status", UntypedJson::stringMemberOr(item, "status", QStringLiteral("completed"))},
                {"execution", UntypedJson::stringMemberOr(item, "execution", QStringLiteral("client"))},
                {"tools", toolsAreObjects ? *tools : Json::array()}};
}

// The replayed form of the item a block carries, if it has a replayable one.
std::optional<Json> carriedItem(const Json& block)
{
    // Text, tool-use and tool-result blocks hold their carried item under this key, whereas a
    // block whose type is "openai_responses_item" holds it under "item".
    const Json* item = UntypedJson::member(block, "openai_responses_item");
    return item ? replayableItem(*item) : std::nullopt;
}

Json inputText(const QString& text)
{
    return Json{{"type", "input_text"}, {"text", text}};
}

// The detail level comes from the caller: "high" for images in tool results, "auto" for images the
// message holds directly.
std::optional<Json> imagePart(const Json& imageBlock, const char* detail)
{
    const auto source = AttachmentSource::of(imageBlock);
    if (!source)
        return std::nullopt;
    return Json{{"type", "input_image"}, {"image_url", source->dataURL()}, {"detail", detail}};
}

// The name is made up from the media type alone, compared without regard to case; any type other
// than these two gets a name without an extension.
QString attachmentFileName(const QString& mediaType)
{
    const QString lowered = mediaType.toLower();
    if (lowered == QStringLiteral("application/pdf"))
        return QStringLiteral("attachment.pdf");
    if (lowered == QStringLiteral("text/plain"))
        return QStringLiteral("attachment.txt");
    return QStringLiteral("attachment");
}

std::optional<Json> documentPart(const Json& documentBlock, bool isChatGPTBackend)
{
    const auto source = AttachmentSource::of(documentBlock);
    if (!source)
        return std::nullopt;
    // For a text source the data is already the text, so it must not go through the base64
    // decoding below.
    if (source->isText)
        return inputText(source->data);
    if (isChatGPTBackend) {
        // Decoding is strict: one invalid character gives no result, so damaged data never reaches
        // the text extraction as shortened or garbled bytes.
        const auto decoded =
            QByteArray::fromBase64Encoding(source->data.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (decoded) {
            if (const auto text = AttachedDocumentText::text(*decoded, source->mediaType))
                return inputText(*text);
        }
    }
    return Json{{"type", "input_file"},
                {"filename", attachmentFileName(source->mediaType)},
                {"file_data", source->dataURL()}};
}

// What a tool result hands the model: a text, or a list of parts.
Json callOutput(const Json& toolResult)
{
    const Json* content = UntypedJson::member(toolResult, "content");
    if (content && content->is_string())
        return *content;
    // Missing content, or content that is neither string nor array, still gives an output, so the
    // call does not go unanswered.
    if (!content || !content->is_array())
        return "";
    Json parts = Json::array();
    for (const Json& block : *content) {
        if (UntypedJson::hasStringType(block, "image")) {
            if (auto image = imagePart(block, "high"))
                parts.push_back(std::move(*image));
        } else if (const auto text = UntypedJson::nonEmptyStringMember(block, "text")) {
            // Any block other than an image counts here if it has a non-empty "text", whatever its
            // type.
            parts.push_back(inputText(*text));
        }
    }
    // A lone text part is reduced to a plain string: one block "ok" gives "ok", while "ok" with an
    // image gives a list of two parts. If no block is usable the result is an empty list.
    if (parts.size() == 1 && UntypedJson::hasStringType(parts.front(), "input_text"))
        return parts.front()["text"];
    return parts;
}

// Gathers neighbouring parts into one message item and writes to the caller's list, which must
// outlive it. The blocks text, image, tool result, text become a message with two parts, the
// output item, then a second message. The owner must call closeParts at the end, as no destructor
// flushes the rest.
class UserItems {
public:
    UserItems(QString role, std::vector<Json>& items) : m_role(std::move(role)), m_items(items) { }

    void addPart(Json part) { m_parts.push_back(std::move(part)); }
    void addItem(Json item)
    {
        closeParts();
        m_items.push_back(std::move(item));
    }
    void closeParts()
    {
        if (m_parts.empty())
            return;
        m_items.push_back(Json{{"type", "message"}, {"role", m_role}, {"content", std::move(m_parts)}});
        // The parts were moved out above, so a fresh array is needed before the next part is
        // added.
        m_parts = Json::array();
    }

private:
    QString m_role;
    std::vector<Json>& m_items;
    Json m_parts = Json::array();
};

void mapUserMessage(const QString& role, const Json& blocks, bool isChatGPTBackend, std::vector<Json>& items)
{
    UserItems user(role, items);
    for (const Json& block : blocks) {
        if (UntypedJson::hasStringType(block, "tool_result")) {
            // A carried item, such as a tool-search output, takes the place of the function
            // output; only one of the two is ever sent for a block.
            if (auto replayed = carriedItem(block)) {
                user.addItem(std::move(*replayed));
            } else {
                user.addItem(Json{{"type", "function_call_output"},
                                  {"call_id", UntypedJson::stringMemberOrEmpty(block, "tool_use_id")},
                                  {"output", callOutput(block)}});
            }
        } else if (UntypedJson::hasStringType(block, "image")) {
            if (auto image = imagePart(block, "auto"))
                user.addPart(std::move(*image));
        } else if (UntypedJson::hasStringType(block, "document")) {
            if (auto document = documentPart(block, isChatGPTBackend))
                user.addPart(std::move(*document));
        } else if (const auto text = UntypedJson::nonEmptyStringMember(block, "text")) {
            user.addPart(inputText(*text));
        }
    }
    user.closeParts();
}

// The assistant counterpart of UserItems: it holds back text rather than parts and needs a last
// closeText. One instance serves one message, so dropped IDs do not affect later messages.
class AssistantItems {
public:
    explicit AssistantItems(std::vector<Json>& items) : m_items(items) { }

    void appendText(const QString& text) { m_pendingText += text; }
    // Once a carried item of this message is lost, the items replayed after
    // it go without their ids.
    void dropIDsFromNowOn() { m_dropIDs = true; }
    void addReplayed(Json item)
    {
        // Only the item's "id" goes. A function call keeps its "call_id" and so still matches its
        // output.
        if (m_dropIDs)
            item.erase("id");
        add(std::move(item));
    }
    void add(Json item)
    {
        // Pending text is older than the item, so it has to be written first.
        closeText();
        m_items.push_back(std::move(item));
    }
    void closeText()
    {
        if (m_pendingText.isEmpty())
            return;
        m_items.push_back(assistantMessageItem(m_pendingText));
        m_pendingText.clear();
    }

private:
    std::vector<Json>& m_items;
    QString m_pendingText;
    bool m_dropIDs = false;
};

std::optional<Json> functionCallOfToolUse(const Json& block, const QSet<QString>& answeredIDs, const QString& traceID)
{
    const auto name = UntypedJson::stringMember(block, "name");
    if (!name)
        return std::nullopt;
    const QString id = UntypedJson::stringMemberOrEmpty(block, "id");
    // A call to a tool that toolTypeNamed does not know is kept only if some result answers it;
    // dropping an answered one would leave its output without a call. A known name is kept either
    // way.
    if (!toolTypeNamed(*name) && !answeredIDs.contains(id))
        return std::nullopt;
    return Json{{"type", "function_call"},
                {"call_id", id},
                {"name", *name},
                {"arguments", ToolCallArguments::text(UntypedJson::member(block, "input"), traceID)}};
}

void mapAssistantMessage(const Json& blocks, const QSet<QString>& answeredIDs, const QString& traceID,
                         std::vector<Json>& items)
{
    AssistantItems assistant(items);
    for (const Json& block : blocks) {
        if (UntypedJson::hasStringType(block, "openai_responses_item")) {
            // Done before it is known whether the item can be replayed, so texts on either side of
            // a lost item stay two messages.
            assistant.closeText();
            const Json* item = UntypedJson::member(block, "item");
            auto replayed = item ? replayableItem(*item) : std::nullopt;
            if (replayed)
                assistant.addReplayed(std::move(*replayed));
            else
                assistant.dropIDsFromNowOn();
        } else if (UntypedJson::hasStringType(block, "text")) {
            // Needs no closeText here, since adding the replayed item flushes earlier text. The
            // carried item wins over the block's own "text"; plain blocks "a" and "b" in a row
            // become one message "ab".
            if (auto replayed = carriedItem(block))
                assistant.addReplayed(std::move(*replayed));
            else
                assistant.appendText(UntypedJson::stringMemberOrEmpty(block, "text"));
        } else if (UntypedJson::hasStringType(block, "tool_use")) {
            assistant.closeText();
            if (auto replayed = carriedItem(block))
                assistant.addReplayed(std::move(*replayed));
            else if (auto call = functionCallOfToolUse(block, answeredIDs, traceID))
                assistant.add(std::move(*call));
        }
    }
    assistant.closeText();
}

} // namespace

std::vector<Json> input(const std::vector<Json>& messages, bool isChatGPTBackend, const QString& traceID)
{
    std::vector<Json> items;
    // Collected over the whole conversation up front, because a call's result stands in a later
    // message than the call.
    const QSet<QString> answeredIDs = LoopMessages::answeredToolUseIDs(messages);
    for (const Json& message : messages) {
        const auto role = UntypedJson::stringMember(message, "role");
        if (!role)
            continue;
        const Json* content = UntypedJson::member(message, "content");
        if (!content)
            continue;
        if (content->is_string()) {
            // Empty text gives no item, in line with the block mappings, which also send no empty
            // message.
            if (content->get_ref<const std::string&>().empty())
                continue;
            // The part type follows the speaker: what the model said is output, and text of any
            // other role is input.
            const char* partType = *role == QStringLiteral("assistant") ? "output_text" : "input_text";
            items.push_back(Json{{"type", "message"},
                                 {"role", *role},
                                 {"content", Json::array({Json{{"type", partType}, {"text", *content}}})}});
        } else if (content->is_array()) {
            if (*role == QStringLiteral("assistant"))
                mapAssistantMessage(*content, answeredIDs, traceID, items);
            else
                mapUserMessage(*role, *content, isChatGPTBackend, items);
        }
    }
    return items;
}

// Also decides which IDs survive: when none comes back for an "openai_responses_item" block, the
// assistant mapping strips the IDs from the replayed items after it.
std::optional<Json> replayableItem(const Json& item)
{
    if (UntypedJson::hasStringType(item, "reasoning"))
        return replayedReasoning(item);
    if (UntypedJson::hasStringType(item, "message"))
        return replayedMessage(item);
    if (UntypedJson::hasStringType(item, "function_call"))
        return replayedFunctionCall(item);
    if (UntypedJson::hasStringType(item, "tool_search_call"))
        return replayedToolSearchCall(item);
    if (UntypedJson::hasStringType(item, "tool_search_output"))
        return replayedToolSearchOutput(item);
    return std::nullopt;
}

QString messageItemText(const Json& item)
{
    const Json* content = UntypedJson::member(item, "content");
    if (content && content->is_string())
        return UntypedJson::text(*content);
    QString text;
    if (content && content->is_array()) {
        for (const Json& part : *content) {
            // Parts of any other type add nothing, so a message made only of those yields an empty
            // text.
            if (UntypedJson::hasStringType(part, "output_text"))
                text += UntypedJson::stringMemberOrEmpty(part, "text");
        }
    }
    return text;
}

} // namespace duzudevi::ResponsesInputItems
