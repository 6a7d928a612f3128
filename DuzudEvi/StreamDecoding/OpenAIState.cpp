#include "StreamDecoding/OpenAIState.h"

#include "StreamDecoding/ProviderStreamError.h"
#include "Json/StreamJson.h"

namespace duzudevi {

namespace {

// An element of a content array gives its text unless it is typed as something else.
std::string_view contentPartText(const Json& part)
{
    if (!part.is_object())
        return {};
    if (const std::string* type = StreamJson::string(part, "type"); type && *type != "text" && *type != "output_text")
        return {};
    if (const std::string* text = StreamJson::string(part, "text"))
        return *text;
    if (const Json* text = StreamJson::object(part, "text"))
        return StreamJson::stringOrEmpty(*text, "value");
    return {};
}

std::string contentText(const Json& delta)
{
    const auto content = delta.find("content");
    if (content == delta.end())
        return {};
    if (content->is_string())
        return content->get<std::string>();
    std::string text;
    if (content->is_array()) {
        for (const Json& part : *content)
            text.append(contentPartText(part));
    }
    return text;
}

} // namespace

OpenAIState::OpenAIState()
    : m_root(Json::object())
    , m_reasoningDetails(Json::array())
{
}

std::vector<ProviderTextDelta> OpenAIState::applyChunk(const Json& chunk)
{
    StreamJson::copyMembers(m_root, chunk, {"id", "object", "created", "model", "provider", "system_fingerprint", "usage"});

    const Json* choices = StreamJson::array(chunk, "choices");
    if (!choices || choices->empty() || !choices->front().is_object())
        return {};
    const Json& choice = choices->front();
    if (const auto reason = choice.find("finish_reason"); reason != choice.end() && !reason->is_null())
        m_finishReason = *reason;
    if (const auto reason = choice.find("native_finish_reason"); reason != choice.end() && !reason->is_null())
        m_nativeFinishReason = *reason;

    const Json* delta = StreamJson::object(choice, "delta");
    if (!delta)
        return {};
    if (const std::string* role = StreamJson::string(*delta, "role"))
        m_role = *role;

    const std::string content = contentText(*delta);
    m_content.append(content);
    const std::string_view reasoning = StreamJson::stringOrEmpty(*delta, "reasoning");
    const std::string_view reasoningContent = StreamJson::stringOrEmpty(*delta, "reasoning_content");
    m_reasoning.append(reasoning);
    m_reasoningContent.append(reasoningContent);

    if (const Json* details = StreamJson::array(*delta, "reasoning_details")) {
        for (const Json& detail : *details) {
            if (detail.is_object())
                m_reasoningDetails.push_back(detail);
        }
    }
    if (const Json* toolCalls = StreamJson::array(*delta, "tool_calls"))
        applyToolCalls(*toolCalls);

    std::vector<ProviderTextDelta> deltas;
    const std::string_view thinking = reasoning.empty() ? reasoningContent : reasoning;
    if (!thinking.empty())
        deltas.push_back(ProviderTextDelta::thinking(StreamJson::toQString(thinking)));
    if (!content.empty())
        deltas.push_back(ProviderTextDelta::response(StreamJson::toQString(content)));
    return deltas;
}

void OpenAIState::applyToolCalls(const Json& toolCalls)
{
    for (size_t position = 0; position < toolCalls.size(); ++position) {
        const Json& element = toolCalls[position];
        if (!element.is_object())
            continue;
        // Providers that leave out "index" send one call per array position.
        const qint64 index = StreamJson::index(element, "index").value_or(qint64(position));
        ToolCall& call = m_toolCalls[index];
        if (const std::string* id = StreamJson::string(element, "id"); id && call.id.empty())
            call.id = *id;
        if (const std::string* type = StreamJson::string(element, "type"))
            call.type = *type;
        if (const Json* function = StreamJson::object(element, "function")) {
            call.name.append(StreamJson::stringOrEmpty(*function, "name"));
            call.arguments.append(StreamJson::stringOrEmpty(*function, "arguments"));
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
