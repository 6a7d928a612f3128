/*
 * Stores a finished turn's messages as JSON and reads such a transcript back for a later turn.
 * context() cuts the turn out of the conversation, appends the final answer, serializes the list
 * and derives both reasoning fields from that same list. restoredTranscript() goes the other way:
 * it checks the version, parses the data, checks its shape and strips the cache marks. No state is
 * kept between calls, and data that cannot be written or parsed yields nullopt.
 */
#include "AgentLoop/ProviderConversationTranscript.h"

#include "Agents/AgentTranscript.h"
#include "Configuration/Vidiv.h"
#include "Json/JsonDecodeError.h"
#include "Json/JsonText.h"
#include "Json/StrictJsonText.h"
#include "Json/UntypedJson.h"
#include "WireFormats/LoopMessages.h"

#include <QStringList>

namespace duzudevi::ProviderConversationTranscript {

namespace {

// The raw blocks win over the plain message because they can carry more than text, such as
// reasoning. A round with neither gives an empty array, so the transcript still ends with an
// assistant message.
Json finalAssistantContent(const AgentRoundResponse& finalRound)
{
    if (finalRound.rawAssistantContent.is_array() && !finalRound.rawAssistantContent.empty())
        return finalRound.rawAssistantContent;
    if (!finalRound.message.isEmpty())
        return Json::array({LoopMessages::textBlock(finalRound.message)});
    return Json::array();
}

} // namespace

std::optional<ProviderConversationContext> context(const std::vector<Json>& messages, qint64 turnStartIndex,
                                                   const AgentRoundResponse& finalRound,
                                                   const TranscriptOwner& owner)
{
    // Clamping keeps the iterator arithmetic below in range: with 5 messages, an index of -1
    // becomes 0 and an index of 9 becomes 5.
    size_t start = size_t(std::clamp<qint64>(turnStartIndex, 0, qint64(messages.size())));
    qint64 version = 1;
    if (start >= 1) {
        // With a start of 3 and a user message at index 2, the copy begins at 2 and the version is
        // 2. If index 2 holds another role, or none, the start stays 3 and the version 1.
        if (UntypedJson::stringMember(messages[start - 1], "role") == QStringLiteral("user")) {
            --start;
            version = 2;
        }
    }

    std::vector<Json> transcript(messages.begin() + qsizetype(start), messages.end());
    // The answer goes into the copy; the caller's messages stay as they are.
    transcript.push_back(LoopMessages::message(QStringLiteral("assistant"), finalAssistantContent(finalRound)));

    const auto serialized = StrictJsonText::compact(Json(transcript));
    // The result is a variant, and the pointer is null when it holds something other than the
    // bytes.
    const auto* data = std::get_if<QByteArray>(&serialized);
    if (!data) {
        Vidiv::logger()->log(VidivLogLevel::warning, QStringLiteral("Could not persist provider conversation context"),
                             {{QStringLiteral("trace_id"), owner.traceID},
                              {QStringLiteral("provider"), enumToString(owner.provider)},
                              {QStringLiteral("model"), owner.model}});
        return std::nullopt;
    }
    // Both reasoning fields are read from the transcript after the final content was added, so
    // reasoning in the last round counts too.
    return ProviderConversationContext{version,
                                       owner.contextScope,
                                       owner.model,
                                       containsReasoning(transcript),
                                       displayReasoning(transcript),
                                       *data};
}

bool containsReasoning(const std::vector<Json>& messages)
{
    for (const Json& message : messages) {
        const Json* blocks = LoopMessages::contentBlocks(message);
        if (blocks && std::any_of(blocks->begin(), blocks->end(), LoopMessages::isReasoningBlock))
            return true;
    }
    return false;
}

namespace {

// The summary texts of a carried Responses item, as one text.
std::optional<QString> itemSummaryText(const Json& block)
{
    const Json* item = UntypedJson::objectMember(block, "item");
    const Json* summary = item ? UntypedJson::arrayMember(*item, "summary") : nullptr;
    if (!summary)
        return std::nullopt;
    // Entries without a text are skipped, but blank texts are kept here; displayReasoning drops
    // them after trimming.
    QStringList texts;
    for (const Json& entry : *summary) {
        if (const auto text = UntypedJson::stringMember(entry, "text"))
            texts.append(*text);
    }
    if (texts.isEmpty())
        return std::nullopt;
    return texts.join(QStringLiteral("\n\n"));
}

// A list of blank strings counts as holding nothing: {"", "  "} gives false.
bool holdsText(const QStringList& texts)
{
    return std::any_of(texts.begin(), texts.end(), [](const QString& text) { return !text.trimmed().isEmpty(); });
}

// Thinking texts and item summaries come first, in block order, followed by either the detail
// texts or the plain reasoning texts.
QStringList reasoningTextsOfMessage(const Json& blocks)
{
    QStringList texts;
    for (const Json& block : blocks) {
        if (UntypedJson::hasStringType(block, "thinking")) {
            if (const auto thinking = UntypedJson::stringMember(block, "thinking"))
                texts.append(*thinking);
        } else if (UntypedJson::hasStringType(block, "openai_responses_item")) {
            if (const auto summary = itemSummaryText(block))
                texts.append(*summary);
        }
    }

    // The details of all blocks are gathered before the plain text is considered, so a plain block
    // that stands ahead of its details is still left out. A single pass could show the same
    // reasoning twice.
    QStringList detailTexts;
    for (const Json& block : blocks) {
        if (!UntypedJson::hasStringType(block, "openai_reasoning_details"))
            continue;
        if (const Json* details = UntypedJson::arrayMember(block, "details")) {
            for (const Json& detail : *details)
                detailTexts.append(AgentTranscript::reasoningTexts(detail));
        }
    }
    // The plain reasoning text counts only when the details say nothing.
    if (!holdsText(detailTexts)) {
        for (const Json& block : blocks) {
            if (!UntypedJson::hasStringType(block, "openai_reasoning"))
                continue;
            if (const auto text = UntypedJson::stringMember(block, "text"))
                detailTexts.append(*text);
        }
    }
    return texts + detailTexts;
}

} // namespace

// The choice between details and plain text is made per message, so details in one message do not
// hide plain text in another. The texts " a ", "" and "b" come out as "a" and "b" with a blank
// line between them.
std::optional<QString> displayReasoning(const std::vector<Json>& messages)
{
    QStringList texts;
    for (const Json& message : messages) {
        const Json* blocks = LoopMessages::contentBlocks(message);
        if (!blocks)
            continue;
        for (const QString& text : reasoningTextsOfMessage(*blocks)) {
            const QString trimmed = text.trimmed();
            if (!trimmed.isEmpty())
                texts.append(trimmed);
        }
    }
    if (texts.isEmpty())
        return std::nullopt;
    return texts.join(QStringLiteral("\n\n"));
}

namespace {

// Expects an object as message. Only the blocks directly in the content list are looked at, not
// values nested inside them; content that is plain text is left alone.
void removeCacheMarks(Json& message)
{
    const auto content = message.find("content");
    if (content == message.end() || !content->is_array())
        return;
    const auto isMarked = [](const Json& block) { return block.is_object() && block.contains("cache_control"); };
    const bool marked = std::any_of(content->begin(), content->end(), isMarked);
    if (!marked)
        return;
    for (Json& block : *content) {
        if (block.is_object())
            block.erase("cache_control");
    }
}

} // namespace

std::optional<std::vector<Json>> restoredTranscript(const ProviderConversationContext& context)
{
    // Checked before the data is parsed, since a later version may lay out its data differently.
    if (context.version > 2)
        return std::nullopt;
    Json transcript;
    try {
        transcript = JsonText::parse(context.transcriptData);
    } catch (const JsonDecodeError&) {
        return std::nullopt;
    }
    // One element that is not an object rejects the whole transcript, because removeCacheMarks
    // looks up a key in each message. An empty array passes and gives an empty list.
    if (!transcript.is_array()
        || !std::all_of(transcript.begin(), transcript.end(), [](const Json& message) { return message.is_object(); }))
        return std::nullopt;
    std::vector<Json> messages;
    messages.reserve(transcript.size());
    for (Json& message : transcript) {
        removeCacheMarks(message);
        messages.push_back(std::move(message));
    }
    return messages;
}

} // namespace duzudevi::ProviderConversationTranscript
