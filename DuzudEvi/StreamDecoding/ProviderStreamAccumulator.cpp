#include "StreamDecoding/ProviderStreamAccumulator.h"

#include "StreamDecoding/ProviderStreamError.h"
#include "Json/StreamJson.h"
#include "Json/JsonDecodeError.h"
#include "Json/JsonText.h"

namespace duzudevi {

namespace {

// Only an object or an array may stand at the top of an event's JSON.
Json readEventJson(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    Json value = JsonText::parse(utf8);
    if (!value.is_object() && !value.is_array())
        throw JsonDecodeError({}, QStringLiteral("the event data is neither a JSON object nor an array"));
    return value;
}

} // namespace

ProviderStreamAccumulator::ProviderStreamAccumulator(AIProviderRequestFormat format)
    : m_format(format)
{
}

std::vector<AgentStreamUpdateKind> ProviderStreamAccumulator::consume(const QString& data)
{
    const QString text = data.trimmed();
    if (text.isEmpty())
        return {};
    if (text == QLatin1String("[DONE]")) {
        m_isComplete = true;
        return {};
    }
    const Json event = readEventJson(text);
    if (!event.is_object())
        throw ProviderStreamError::malformedEvent(QStringLiteral("The AI provider sent an invalid streaming event."));

    switch (m_format) {
    case AIProviderRequestFormat::anthropicMessages:
        return consumeAnthropic(event);
    case AIProviderRequestFormat::openAIChatCompletions:
        return consumeChatCompletions(event);
    case AIProviderRequestFormat::openAIResponses:
        return consumeResponses(event);
    }
    return {};
}

ProviderStreamAccumulator::Kinds ProviderStreamAccumulator::consumeAnthropic(const Json& event)
{
    const std::string* type = StreamJson::string(event, "type");
    if (!type)
        return {};
    Kinds kinds;
    if (*type == "message_start") {
        if (const Json* message = StreamJson::object(event, "message"))
            m_anthropic.applyMessageStart(*message);
    } else if (*type == "content_block_start") {
        const std::optional<qint64> index = StreamJson::index(event, "index");
        const Json* block = StreamJson::object(event, "content_block");
        if (index && block) {
            m_anthropic.startBlock(*block, *index);
            setToolProgress(m_anthropic.toolProgress(*index), kinds);
        }
    } else if (*type == "content_block_delta") {
        const std::optional<qint64> index = StreamJson::index(event, "index");
        const Json* delta = StreamJson::object(event, "delta");
        if (index && delta) {
            if (const std::optional<ProviderTextDelta> text = m_anthropic.applyDelta(*delta, *index))
                addText(*text, false, kinds);
            else if (StreamJson::stringOrEmpty(*delta, "type") == "input_json_delta")
                setToolProgress(m_anthropic.toolProgress(*index), kinds);
        }
    } else if (*type == "content_block_stop") {
        if (const std::optional<qint64> index = StreamJson::index(event, "index")) {
            m_anthropic.finishBlock(*index);
            setToolProgress(m_anthropic.toolProgress(*index), kinds);
        }
    } else if (*type == "message_delta") {
        m_anthropic.applyMessageDelta(event);
    } else if (*type == "message_stop") {
        m_isComplete = true;
    } else if (*type == "error") {
        throw ProviderStreamError::provider(StreamJson::streamErrorMessage(event));
    }
    return kinds;
}

ProviderStreamAccumulator::Kinds ProviderStreamAccumulator::consumeChatCompletions(const Json& chunk)
{
    if (chunk.contains("error") || StreamJson::stringOrEmpty(chunk, "type") == "error")
        throw ProviderStreamError::provider(StreamJson::streamErrorMessage(chunk));
    Kinds kinds;
    for (const ProviderTextDelta& delta : m_openAI.applyChunk(chunk))
        addText(delta, false, kinds);
    return kinds;
}

ProviderStreamAccumulator::Kinds ProviderStreamAccumulator::consumeResponses(const Json& event)
{
    const std::string* type = StreamJson::string(event, "type");
    if (!type)
        return {};
    if (*type == "error")
        throw ProviderStreamError::provider(StreamJson::streamErrorMessage(event));
    OpenAIResponsesState::Outcome outcome = m_responses.apply(*type, event);
    if (outcome.isTerminal)
        m_isComplete = true;
    Kinds kinds;
    for (const ProviderTextDelta& delta : outcome.textDeltas)
        addText(delta, outcome.startsNewSection, kinds);
    if (outcome.toolProgress)
        setToolProgress(std::move(outcome.toolProgress), kinds);
    return kinds;
}

void ProviderStreamAccumulator::addText(const ProviderTextDelta& delta, bool startsNewSection, Kinds& kinds)
{
    if (delta.text.isEmpty())
        return;
    const bool isThinking = delta.kind == ProviderTextDelta::Kind::thinking;
    QString& text = isThinking ? m_thinkingText : m_visibleText;
    if (startsNewSection && !text.isEmpty())
        text.append(QLatin1String("\n\n"));
    text.append(delta.text);
    kinds.push_back(isThinking ? AgentStreamUpdateKind::thinking : AgentStreamUpdateKind::response);
}

void ProviderStreamAccumulator::setToolProgress(std::optional<AgentToolStreamProgress> progress, Kinds& kinds)
{
    if (!progress)
        return;
    m_toolProgress = std::move(progress);
    kinds.push_back(AgentStreamUpdateKind::tool);
}

QByteArray ProviderStreamAccumulator::assembledResponse() const
{
    Json response;
    switch (m_format) {
    case AIProviderRequestFormat::anthropicMessages:
        response = m_anthropic.assembledMessage();
        break;
    case AIProviderRequestFormat::openAIChatCompletions:
        response = m_openAI.assembledCompletion();
        break;
    case AIProviderRequestFormat::openAIResponses:
        response = m_responses.assembledResponse();
        break;
    }
    if (!m_isComplete || !response.is_object())
        throw ProviderStreamError::incompleteResponse();
    return JsonText::compact(response);
}

} // namespace duzudevi
