/*
 * Gathers the chunks of a stream into members, texts and tool calls, and builds one completion
 * from them on request. A chunk arrives either as a tree through applyChunk or already read
 * through applyDeltaChunk; when the latter returns none, the same chunk can still go through
 * applyChunk. Both update m_root and end in appendTexts, which stores the texts and returns the
 * pieces to show. m_keptMemberTexts serves the second way only and must match what m_root holds,
 * so applyChunk clears it. Of the choices in a tree, only the first is read.
 */
#include "StreamDecoding/OpenAIState.h"

#include "StreamDecoding/ProviderStreamError.h"
#include "Json/JsonText.h"
#include "Json/StreamEventValue.h"
#include "Json/StreamJson.h"

namespace duzudevi {

namespace {

// Whether a member is written as an earlier chunk wrote it: compared in
// place, since every chunk repeats the same few.
bool isKeptText(const std::optional<std::string>& kept, std::string_view text)
{
    // With nothing remembered the member counts as changed and is stored.
    return kept && PlainJsonCursor::isSameText(*kept, text);
}

// An element of a content array gives its text unless it is typed as something else.
std::string_view contentPartText(const StreamEventValue& part)
{
    // A part without a type counts as text: {"text":"a"} gives "a", while a part typed "image_url"
    // gives nothing.
    if (const std::optional<std::string_view> type = part.string("type"); type && *type != "text" && *type != "output_text")
        return {};
    if (const std::optional<std::string_view> text = part.string("text"))
        return *text;
    // The text may also be an object that holds the string under "value".
    if (const std::optional<StreamEventValue> text = part.object("text"))
        return text->stringOrEmpty("value");
    return {};
}

// The text of a content array: the parts' texts joined.
void joinPartTexts(const StreamEventValue& content, std::string& text)
{
    // The buffer is reused from chunk to chunk, so the earlier chunk's text has to go first.
    text.clear();
    for (const StreamEventValue& part : content.elements())
        text.append(contentPartText(part));
}

// A kept member's value as the full reader would have copied it: strings,
// integers and Booleans; none for any other kind.
std::optional<Json> plainMemberValue(const PlainJsonCursor::Value& value, std::string& scratch)
{
    switch (value.kind) {
    case PlainJsonCursor::Kind::string:
        return Json(std::string(value.decoded(scratch)));
    case PlainJsonCursor::Kind::number:
        // Non-negative integers are stored as unsigned and negative ones as signed. A number that
        // yields no integer gives none, which sends the chunk to the full reader.
        if (const std::optional<qint64> integer = value.integer())
            return *integer >= 0 ? Json(quint64(*integer)) : Json(*integer);
        return std::nullopt;
    case PlainJsonCursor::Kind::literal:
        // A null would come out as false here, so callers sort nulls out beforehand, as
        // applyKeptMembers does.
        return Json(value.text == "true");
    case PlainJsonCursor::Kind::object:
    case PlainJsonCursor::Kind::array:
        return std::nullopt;
    }
    return std::nullopt;
}

std::string& textOf(Json& text)
{
    // get_ref throws unless the value holds a string. The text members start as "" and are only
    // appended to, which keeps this true.
    return text.get_ref<std::string&>();
}

bool isEmptyText(const Json& text)
{
    return text.get_ref<const std::string&>().empty();
}

} // namespace

OpenAIState::OpenAIState()
    : m_root(Json::object())
    , m_reasoningDetails(Json::array())
{
}

OpenAIState::TextDeltas OpenAIState::applyChunk(const StreamEventValue& chunk)
{
    chunk.copyMembers(m_root, ChatCompletionDeltaChunk::keptMemberNames);
    // The copy above may have changed m_root behind the remembered texts. Were they kept, a model
    // "a" set by a delta chunk, then "b" by this one, would make a later "a" look like a repeat
    // and leave "b" in place.
    m_keptMemberTexts.fill(std::nullopt);

    const std::optional<StreamEventValue> choices = chunk.array("choices");
    if (!choices)
        return {};
    // A chunk with an empty choices array, such as one that brings only usage, ends here with its
    // top-level members already copied.
    const std::optional<StreamEventValue> choice = choices->firstElement();
    if (!choice || !choice->isObject())
        return {};
    // One pass over the choice and one over its delta find all that a chunk may carry.
    const auto [finishReason, nativeFinishReason, deltaMember] =
        choice->members<3>({"finish_reason", "native_finish_reason", "delta"});
    // A null does not erase a reason that an earlier chunk gave.
    if (finishReason && !finishReason->isNull())
        m_finishReason = finishReason->toJson();
    if (nativeFinishReason && !nativeFinishReason->isNull())
        m_nativeFinishReason = nativeFinishReason->toJson();

    const std::optional<StreamEventValue> delta = StreamEventValue::objectOf(deltaMember);
    if (!delta)
        return {};
    const auto [role, contentMember, reasoningMember, reasoningContentMember, details, toolCalls] =
        delta->members<6>({"role", "content", "reasoning", "reasoning_content", "reasoning_details", "tool_calls"});
    if (role) {
        if (const std::optional<std::string_view> roleText = role->asString())
            m_role = *roleText;
    }

    std::string_view content = StreamEventValue::textOf(contentMember);
    // The joined text lives in a member because the view has to outlast this block; it holds until
    // the next content array is joined.
    if (contentMember && contentMember->isArray()) {
        joinPartTexts(*contentMember, m_joinedContent);
        content = m_joinedContent;
    }
    const std::string_view reasoning = StreamEventValue::textOf(reasoningMember);
    const std::string_view reasoningContent = StreamEventValue::textOf(reasoningContentMember);

    // Detail objects are appended in the order they arrive, without merging; other elements are
    // skipped.
    if (details && details->isArray()) {
        for (const StreamEventValue& detail : details->elements()) {
            if (detail.isObject())
                m_reasoningDetails.push_back(detail.toJson());
        }
    }
    if (toolCalls && toolCalls->isArray())
        applyToolCalls(*toolCalls);
    TextDeltas deltas;
    appendTexts(content, reasoning, reasoningContent, deltas);
    return deltas;
}

std::optional<OpenAIState::TextDeltas> OpenAIState::applyDeltaChunk(const ChatCompletionDeltaChunk& chunk)
{
    // A null member never replaces an earlier value, and a repeat changes nothing.
    // One object returned on every path, filled where the caller keeps it:
    // deltas copied out right after they were stored stall the processor.
    std::optional<TextDeltas> deltas;
    const auto isChange = [&](size_t position) {
        const std::optional<PlainJsonCursor::Value>& member = chunk.keptMembers[position];
        return member && !member->isNull() && !isKeptText(m_keptMemberTexts[position], member->text);
    };
    bool hasChanges = false;
    // Stops comparing at the first change. A chunk that only repeats its members skips
    // applyKeptMembers altogether.
    for (size_t position = 0; position < chunk.keptMembers.size(); ++position)
        hasChanges = hasChanges || isChange(position);
    // This has to come before the role and the texts. A chunk refused here has changed nothing, so
    // the caller can pass it to applyChunk without its text being appended twice.
    if (hasChanges && !applyKeptMembers(chunk))
        return deltas;
    if (chunk.role)
        m_role = *chunk.role;
    // The list is created even for a chunk without text: an empty list means applied, none means
    // refused.
    appendTexts(chunk.content, chunk.reasoning, chunk.reasoningContent, deltas.emplace());
    return deltas;
}

bool OpenAIState::applyKeptMembers(const ChatCompletionDeltaChunk& chunk)
{
    // Converts all changed members before storing one. If the id converts but usage is an object,
    // the method returns false with m_root untouched.
    std::array<std::optional<Json>, ChatCompletionDeltaChunk::keptMemberNames.size()> changedMembers;
    std::string scratch;
    for (size_t position = 0; position < changedMembers.size(); ++position) {
        const std::optional<PlainJsonCursor::Value>& member = chunk.keptMembers[position];
        if (!member || member->isNull() || isKeptText(m_keptMemberTexts[position], member->text))
            continue;
        changedMembers[position] = plainMemberValue(*member, scratch);
        if (!changedMembers[position])
            return false;
    }
    // Value and written text are stored together, so the next chunk that writes the member the
    // same way counts as a repeat.
    for (size_t position = 0; position < changedMembers.size(); ++position) {
        if (!changedMembers[position])
            continue;
        m_root[std::string(ChatCompletionDeltaChunk::keptMemberNames[position])] = std::move(*changedMembers[position]);
        m_keptMemberTexts[position] = std::string(chunk.keptMembers[position]->text);
    }
    return true;
}

void OpenAIState::appendTexts(std::string_view content, std::string_view reasoning, std::string_view reasoningContent,
                              TextDeltas& deltas)
{
    // All three texts are kept in full, whichever of them is shown.
    textOf(m_content).append(content);
    textOf(m_reasoning).append(reasoning);
    textOf(m_reasoningContent).append(reasoningContent);
    // Only one of the two reasoning texts is shown: with both present, reasoning wins, so a
    // provider that sends the same thought under both names does not show it twice.
    const std::string_view thinking = reasoning.empty() ? reasoningContent : reasoning;
    if (!thinking.empty())
        deltas.push_back(ProviderTextDelta::thinking(thinking));
    if (!content.empty())
        deltas.push_back(ProviderTextDelta::response(content));
}

void OpenAIState::applyToolCalls(const StreamEventValue& toolCalls)
{
    const std::vector<StreamEventValue> elements = toolCalls.elements();
    for (size_t position = 0; position < elements.size(); ++position) {
        const StreamEventValue& element = elements[position];
        if (!element.isObject())
            continue;
        // Providers that leave out "index" send one call per array position.
        const qint64 index = element.index("index").value_or(qint64(position));
        // The first fragment for an index creates the call, and later ones add to it. An explicit
        // index wins over the position: the only element of an array with index 2 goes to call 2.
        ToolCall& call = m_toolCalls[index];
        // The first non-empty id stays, whereas a later type replaces the earlier one.
        if (const std::optional<std::string_view> id = element.string("id"); id && call.id.empty())
            call.id = *id;
        if (const std::optional<std::string_view> type = element.string("type"))
            call.type = *type;
        if (const std::optional<StreamEventValue> function = element.object("function")) {
            // Name and arguments arrive in pieces and are joined: {"x": followed by 1} gives
            // {"x":1}.
            call.name.append(function->stringOrEmpty("name"));
            call.arguments.append(function->stringOrEmpty("arguments"));
        }
    }
}

QByteArray OpenAIState::assembledCompletion() const
{
    // One of the three is enough: an id alone yields a completion with empty content. Reasoning
    // alone does not count.
    if (!m_root.contains("id") && isEmptyText(m_content) && m_toolCalls.empty())
        throw ProviderStreamError::incompleteResponse();

    // Works on a copy, so m_root stays as it is and the method can be called again.
    Json completion = m_root;
    // Both reasons are written as null when no chunk gave one.
    completion["choices"] = Json::array({Json{{"index", 0},
                                              {"message", Json::object()},
                                              {"finish_reason", m_finishReason},
                                              {"native_finish_reason", m_nativeFinishReason}}});
    Json& message = completion["choices"][0]["message"];
    message["role"] = m_role;
    // The streamed texts are written where they are kept rather than copied into the completion.
    JsonText::ValuesInPlace texts{{&message["content"], &m_content}};
    // Taking the address creates a null member that marks where the text goes. Content is written
    // even when empty; the reasoning texts get a member only when they have something in it.
    if (!isEmptyText(m_reasoning))
        texts.emplace(&message["reasoning"], &m_reasoning);
    if (!isEmptyText(m_reasoningContent))
        texts.emplace(&message["reasoning_content"], &m_reasoningContent);
    if (!m_reasoningDetails.empty())
        message["reasoning_details"] = m_reasoningDetails;
    if (!m_toolCalls.empty()) {
        Json calls = Json::array();
        // Calls come out in ascending index order and the index itself is not written: calls 0 and
        // 2 become elements 0 and 1.
        for (const auto& [index, call] : m_toolCalls) {
            calls.push_back({{"id", call.id},
                             {"type", call.type},
                             {"function", {{"name", call.name}, {"arguments", call.arguments}}}});
        }
        message["tool_calls"] = std::move(calls);
    }
    // The keys of texts are addresses inside completion, so it must be this very object that is
    // written, not a copy.
    return JsonText::compact(completion, texts);
}

} // namespace duzudevi
