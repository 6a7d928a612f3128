#include "StreamDecoding/OpenAIState.h"

#include "StreamDecoding/ProviderStreamError.h"
#include "Json/StreamEventValue.h"
#include "Json/StreamJson.h"

namespace duzudevi {

namespace {

// An element of a content array gives its text unless it is typed as something else.
std::string_view contentPartText(const StreamEventValue& part)
{
    if (const std::optional<std::string_view> type = part.string("type"); type && *type != "text" && *type != "output_text")
        return {};
    if (const std::optional<std::string_view> text = part.string("text"))
        return *text;
    if (const std::optional<StreamEventValue> text = part.object("text"))
        return text->stringOrEmpty("value");
    return {};
}

// The text of a content array: the parts' texts joined.
std::string joinedPartTexts(const StreamEventValue& content)
{
    std::string text;
    for (const StreamEventValue& part : content.elements())
        text.append(contentPartText(part));
    return text;
}

} // namespace

OpenAIState::OpenAIState()
    : m_root(Json::object())
    , m_reasoningDetails(Json::array())
{
}

OpenAIState::TextDeltas OpenAIState::applyChunk(const StreamEventValue& chunk)
{
    chunk.copyMembers(m_root, {"id", "object", "created", "model", "provider", "system_fingerprint", "usage"});

    const std::optional<StreamEventValue> choices = chunk.array("choices");
    if (!choices)
        return {};
    const std::optional<StreamEventValue> choice = choices->firstElement();
    if (!choice || !choice->isObject())
        return {};
    // One pass over the choice and one over its delta find all that a chunk may carry.
    const auto [finishReason, nativeFinishReason, deltaMember] =
        choice->members<3>({"finish_reason", "native_finish_reason", "delta"});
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

    std::string joinedContent;
    std::string_view content = StreamEventValue::textOf(contentMember);
    if (contentMember && contentMember->isArray()) {
        joinedContent = joinedPartTexts(*contentMember);
        content = joinedContent;
    }
    m_content.append(content);
    const std::string_view reasoning = StreamEventValue::textOf(reasoningMember);
    const std::string_view reasoningContent = StreamEventValue::textOf(reasoningContentMember);
    m_reasoning.append(reasoning);
    m_reasoningContent.append(reasoningContent);

    if (details && details->isArray()) {
        for (const StreamEventValue& detail : details->elements()) {
            if (detail.isObject())
                m_reasoningDetails.push_back(detail.toJson());
        }
    }
    if (toolCalls && toolCalls->isArray())
        applyToolCalls(*toolCalls);

    TextDeltas deltas;
    const std::string_view thinking = reasoning.empty() ? reasoningContent : reasoning;
    if (!thinking.empty())
        deltas.push_back(ProviderTextDelta::thinking(StreamJson::toQString(thinking)));
    if (!content.empty())
        deltas.push_back(ProviderTextDelta::response(StreamJson::toQString(content)));
    return deltas;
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
        ToolCall& call = m_toolCalls[index];
        if (const std::optional<std::string_view> id = element.string("id"); id && call.id.empty())
            call.id = *id;
        if (const std::optional<std::string_view> type = element.string("type"))
            call.type = *type;
        if (const std::optional<StreamEventValue> function = element.object("function")) {
            call.name.append(function->stringOrEmpty("name"));
            call.arguments.append(function->stringOrEmpty("arguments"));
        }
    }
}

Json OpenAIState::assembledCompletion() const
{
    if (!m_root.contains("id") && m_content.empty() && m_toolCalls.empty())
        throw ProviderStreamError::incompleteResponse();

    Json message = {{"role", m_role}, {"content", m_content}};
    if (!m_reasoning.empty())
        message["reasoning"] = m_reasoning;
    if (!m_reasoningContent.empty())
        message["reasoning_content"] = m_reasoningContent;
    if (!m_reasoningDetails.empty())
        message["reasoning_details"] = m_reasoningDetails;
    if (!m_toolCalls.empty()) {
        Json calls = Json::array();
        for (const auto& [index, call] : m_toolCalls) {
            calls.push_back({{"id", call.id},
                             {"type", call.type},
                             {"function", {{"name", call.name}, {"arguments", call.arguments}}}});
        }
        message["tool_calls"] = std::move(calls);
    }

    Json completion = m_root;
    completion["choices"] = Json::array({Json{{"index", 0},
                                              {"message", std::move(message)},
                                              {"finish_reason", m_finishReason},
                                              {"native_finish_reason", m_nativeFinishReason}}});
    return completion;
}

} // namespace duzudevi
