/*
 * Builds and reads the loop's JSON messages for the wire-format code. The builders make blocks and
 * messages. The readers pull out prompt text, plain text, answered tool calls and reasoning marks,
 * passing over members of an unexpected shape. A separate check decides from provider and model
 * catalogue whether images may be sent. Nothing here keeps state between calls.
 */
#include "WireFormats/LoopMessages.h"

#include "Json/UntypedJson.h"
#include "ChatGPTAuth/AIProviderSettings.h"

#include <QStringList>

namespace duzudevi::LoopMessages {

Json ephemeralCacheControl()
{
    return Json{{"type", "ephemeral"}};
}

Json textBlock(const QString& text)
{
    return Json{{"type", "text"}, {"text", text}};
}

Json message(const QString& role, Json blocks)
{
    return Json{{"role", role}, {"content", std::move(blocks)}};
}

void appendAssistantMessage(std::vector<Json>& messages, Json blocks)
{
    // Anything but an array, null included, becomes an empty one, so contentBlocks finds an array
    // in each message appended here.
    if (!blocks.is_array())
        blocks = Json::array();
    messages.push_back(message(QStringLiteral("assistant"), std::move(blocks)));
}

QString systemPromptText(const Json& blocks)
{
    QStringList texts;
    if (blocks.is_array()) {
        for (const Json& block : blocks) {
            if (const auto text = UntypedJson::stringMember(block, "text")) {
                // Trimming comes before the emptiness test, so a block of spaces adds no
                // separator: " A ", "  " and "B" give "A", two line feeds, "B".
                const QString trimmed = text->trimmed();
                if (!trimmed.isEmpty())
                    texts.append(trimmed);
            }
        }
    }
    return texts.join(QStringLiteral("\n\n"));
}

QString plainText(const Json& blocks)
{
    QString text;
    if (!blocks.is_array())
        return text;
    for (const Json& block : blocks) {
        if (!UntypedJson::hasStringType(block, "text"))
            continue;
        // Text is kept untrimmed, as neighbouring blocks may split a sentence: "Hel" and "lo "
        // give "Hello ".
        if (const auto blockText = UntypedJson::nonEmptyStringMember(block, "text"))
            text += *blockText;
    }
    return text;
}

const Json* contentBlocks(const Json& message)
{
    return UntypedJson::arrayMember(message, "content");
}

QSet<QString> answeredToolUseIDs(const std::vector<Json>& messages)
{
    QSet<QString> ids;
    for (const Json& message : messages) {
        const Json* blocks = contentBlocks(message);
        if (!blocks)
            continue;
        for (const Json& block : *blocks) {
            if (!UntypedJson::hasStringType(block, "tool_result"))
                continue;
            if (const auto id = UntypedJson::stringMember(block, "tool_use_id"))
                ids.insert(*id);
        }
    }
    return ids;
}

bool isReasoningBlock(const Json& block)
{
    if (UntypedJson::hasStringType(block, "thinking") || UntypedJson::hasStringType(block, "redacted_thinking")
        || UntypedJson::hasStringType(block, "openai_reasoning")
        || UntypedJson::hasStringType(block, "openai_reasoning_details"))
        return true;
    if (!UntypedJson::hasStringType(block, "openai_responses_item"))
        return false;
    // The wrapper type alone does not settle it, since carried messages and calls use it too.
    const Json* item = UntypedJson::objectMember(block, "item");
    return item && UntypedJson::hasStringType(*item, "reasoning");
}

bool modelAcceptsImages(AIProvider provider, const QString& model)
{
    if (provider == AIProvider::openAI)
        return true;
    const auto catalog = AIProviderSettings::catalog(provider);
    if (!catalog)
        return false;
    const auto entry = catalog->model(model);
    return entry && entry->acceptsImages;
}

} // namespace duzudevi::LoopMessages
