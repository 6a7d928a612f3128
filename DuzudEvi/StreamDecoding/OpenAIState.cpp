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

std::string contentText(const StreamEventValue& delta)
{
    const std::optional<StreamEventValue> content = delta.member("content");
    if (!content)
        return {};
    if (const std::optional<std::string_view> text = content->asString())
        return std::string(*text);
    std::string text;
    for (const StreamEventValue& part : content->elements())
        text.append(contentPartText(part));
    return text;
}

} // namespace

OpenAIState::OpenAIState()
    : m_root(Json::object())
    , m_reasoningDetails(Json::array())
{
}

std::vector<ProviderTextDelta> OpenAIState::applyChunk(const StreamEventValue& chunk)
{
    chunk.copyMembers(m_root, {"id", "object", "created", "model", "provider", "system_fingerprint", "usage"});

    const std::optional<StreamEventValue> choices = chunk.array("choices");
    if (!choices)
        return {};
    const std::vector<StreamEventValue> choiceList = choices->elements();
    if (choiceList.empty() || !choiceList.front().isObject())
        return {};
    const StreamEventValue& choice = choiceList.front();
    if (const std::optional<StreamEventValue> reason = choice.member("finish_reason"); reason && !reason->isNull())
        m_finishReason = reason->toJson();
    if (const std::optional<StreamEventValue> reason = choice.member("native_finish_reason"); reason && !reason->isNull())
        m_nativeFinishReason = reason->toJson();

    const std::optional<StreamEventValue> delta = choice.object("delta");
    if (!delta)
        return {};
    if (const std::optional<std::string_view> role = delta->string("role"))
        m_role = *role;

    const std::string content = contentText(*delta);
    m_content.append(content);
    const std::string_view reasoning = delta->stringOrEmpty("reasoning");
    const std::string_view reasoningContent = delta->stringOrEmpty("reasoning_content");
    m_reasoning.append(reasoning);
    m_reasoningContent.append(reasoningContent);

    if (const std::optional<StreamEventValue> details = delta->array("reasoning_details")) {
        for (const StreamEventValue& detail : details->elements()) {
            if (detail.isObject())
                m_reasoningDetails.push_back(detail.toJson());
        }
    }
    if (const std::optional<StreamEventValue> toolCalls = delta->array("tool_calls"))
        applyToolCalls(*toolCalls);

    std::vector<ProviderTextDelta> deltas;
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
