/*
 * Takes the events of one stream one at a time, trying a quick reader for short deltas first and
 * parsing an event into a tree only when that reader declines it. Either way the event goes
 * through the state of the stream's format, and small helpers turn what that state reports into
 * live text, tool progress and the list of changed kinds. A final event sets m_isComplete, without
 * which assembledResponse throws. Messages streams keep their live text in their own state, while
 * the other two formats append to the two texts held here.
 */
#include "StreamDecoding/ProviderStreamAccumulator.h"

#include "StreamDecoding/ChatCompletionDeltaChunk.h"
#include "StreamDecoding/ProviderStreamError.h"
#include "Json/JsonDecodeError.h"
#include "Json/JsonText.h"
#include "Json/StreamEventParser.h"
#include "Json/StreamEventValue.h"
#include "Json/StreamJson.h"

namespace duzudevi {

namespace {

// The text of a provider's error event.
QString streamErrorMessage(const StreamEventValue& event)
{
    // The nested message wins over one at the top, and an empty one counts as missing:
    // {"error":{"message":""},"message":"busy"} gives "busy".
    if (const std::optional<StreamEventValue> error = event.object("error")) {
        if (const std::string_view message = error->stringOrEmpty("message"); !message.empty())
            return StreamJson::toQString(message);
    }
    if (const std::string_view message = event.stringOrEmpty("message"); !message.empty())
        return StreamJson::toQString(message);
    return QStringLiteral("The AI provider reported a streaming error.");
}

// The data without the spacing around it (tab to carriage return, and
// space, as trimmed() has it); trimmed() is called only when there is some,
// as in few events.
QByteArrayView withoutSurroundingSpacing(QByteArrayView data)
{
    const auto isSpacing = [](char byte) { return byte == ' ' || (byte >= '\t' && byte <= '\r'); };
    // Data made of spacing alone fails this test and is trimmed to an empty view, which consume
    // ignores.
    if (!data.isEmpty() && !isSpacing(data.front()) && !isSpacing(data.back()))
        return data;
    return data.trimmed();
}

} // namespace

ProviderStreamAccumulator::ProviderStreamAccumulator(AIProviderRequestFormat format)
    : m_format(format)
{
}

ProviderStreamAccumulator::Kinds ProviderStreamAccumulator::consume(QByteArrayView data)
{
    const QByteArrayView text = withoutSurroundingSpacing(data);
    if (text.isEmpty())
        return {};
    // This marker is not valid JSON, so it has to be matched before either reader sees it. It
    // completes a stream of any format.
    if (text == "[DONE]") {
        m_isComplete = true;
        return {};
    }
    // Filled in place: a list handed back through the readers would be copied at each step.
    Kinds kinds;
    // When this returns false it has added nothing to kinds, so the tree path below can fill a
    // list of its own without losing a change.
    if (consumeDeltaEvent(text, kinds))
        return kinds;
    const StreamEventValue event = StreamEventParser::parse(text);
    // Only an object or an array may stand at the top of an event's JSON, and only an object is an event.
    if (event.isArray())
        throw ProviderStreamError::malformedEvent(QStringLiteral("The AI provider sent an invalid streaming event."));
    if (!event.isObject())
        throw JsonDecodeError({}, QStringLiteral("the event data is neither a JSON object nor an array"));

    switch (m_format) {
    case AIProviderRequestFormat::anthropicMessages:
        return consumeAnthropic(event);
    case AIProviderRequestFormat::openAIChatCompletions:
        return consumeChatCompletions(event);
    case AIProviderRequestFormat::openAIResponses:
        return consumeResponses(event);
    }
    // Reached only if m_format holds none of the listed values.
    return {};
}

bool ProviderStreamAccumulator::consumeDeltaEvent(QByteArrayView text, Kinds& kinds)
{
    // Deltas are short; the long events (a finished item, the final
    // response) are the full reader's, which would read them again.
    constexpr qsizetype longestDeltaEvent = 4096;
    // Counted in bytes: an event of exactly 4096 is still tried here, one of 4097 goes to the full
    // reader.
    if (text.size() > longestDeltaEvent)
        return false;
    const std::string_view json(text.data(), size_t(text.size()));
    switch (m_format) {
    case AIProviderRequestFormat::anthropicMessages:
        // The piece may point into m_decodingSpace, which the next read reuses, so it is applied
        // to the state at once and not kept as a view.
        if (const std::optional<AnthropicBlockDelta> delta = AnthropicBlockDelta::read(json, m_decodingSpace, m_repeatedBlockDelta)) {
            addBlockDelta(delta->index, m_anthropic.applyPiece(delta->index, delta->kind, delta->piece), kinds);
            return true;
        }
        break;
    case AIProviderRequestFormat::openAIChatCompletions:
        if (const std::optional<ChatCompletionDeltaChunk> chunk = ChatCompletionDeltaChunk::read(json, m_decodingSpace, m_repeatedChatCompletionChunk)) {
            // The state may decline a chunk that was read without trouble. Nothing is added to
            // kinds then, and the same event is parsed again by the full reader.
            if (const std::optional<OpenAIState::TextDeltas> deltas = m_openAI.applyDeltaChunk(*chunk)) {
                addTextDeltas(*deltas, Reader::plain, kinds);
                return true;
            }
        }
        break;
    case AIProviderRequestFormat::openAIResponses:
        if (const std::optional<ResponsesDeltaEvent> delta = ResponsesDeltaEvent::read(json, m_decodingSpace, m_repeatedResponsesDelta)) {
            addResponsesOutcome(m_responses.applyDelta(*delta), Reader::plain, kinds);
            return true;
        }
        break;
    }
    return false;
}

ProviderStreamAccumulator::Kinds ProviderStreamAccumulator::consumeAnthropic(const StreamEventValue& event)
{
    // One pass over the event finds what the frequent events need.
    const auto [typeMember, indexMember, deltaMember] = event.members<3>({"type", "index", "delta"});
    const std::string_view type = StreamEventValue::textOf(typeMember);
    const std::optional<qint64> index = StreamEventValue::indexOf(indexMember);
    Kinds kinds;
    if (type == "content_block_delta") {
        // A delta without an index or without an object changes nothing and is not an error.
        if (const std::optional<StreamEventValue> delta = StreamEventValue::objectOf(deltaMember); index && delta)
            addBlockDelta(*index, m_anthropic.applyDelta(*delta, *index), kinds);
    } else if (type == "message_start") {
        if (const std::optional<StreamEventValue> message = event.object("message"))
            m_anthropic.applyMessageStart(*message);
    } else if (type == "content_block_start") {
        const std::optional<StreamEventValue> block = event.object("content_block");
        if (index && block) {
            // The block is started before its progress is asked for, since the progress comes from
            // the state that this call updates. The stop event below keeps the same order.
            m_anthropic.startBlock(*block, *index);
            setToolProgress(m_anthropic.toolProgress(*index), kinds);
        }
    } else if (type == "content_block_stop") {
        if (index) {
            m_anthropic.finishBlock(*index);
            setToolProgress(m_anthropic.toolProgress(*index), kinds);
        }
    } else if (type == "message_delta") {
        m_anthropic.applyMessageDelta(event);
    } else if (type == "message_stop") {
        m_isComplete = true;
    } else if (type == "error") {
        throw ProviderStreamError::provider(streamErrorMessage(event));
    }
    // Types not named above, such as "ping", end here with an empty list.
    return kinds;
}

ProviderStreamAccumulator::Kinds ProviderStreamAccumulator::consumeChatCompletions(const StreamEventValue& chunk)
{
    const auto [error, type] = chunk.members<2>({"error", "type"});
    // Checked before the chunk reaches the state, so an error event ends the stream with an
    // exception and leaves no trace in the assembled completion.
    if (error || StreamEventValue::textOf(type) == "error")
        throw ProviderStreamError::provider(streamErrorMessage(chunk));
    Kinds kinds;
    addTextDeltas(m_openAI.applyChunk(chunk), Reader::full, kinds);
    return kinds;
}

ProviderStreamAccumulator::Kinds ProviderStreamAccumulator::consumeResponses(const StreamEventValue& event)
{
    const std::optional<std::string_view> type = event.string("type");
    // An event without a string type is passed over, with no change and no exception.
    if (!type)
        return {};
    if (*type == "error")
        throw ProviderStreamError::provider(streamErrorMessage(event));
    Kinds kinds;
    addResponsesOutcome(m_responses.apply(*type, event), Reader::full, kinds);
    return kinds;
}

void ProviderStreamAccumulator::addBlockDelta(qint64 index, const AnthropicState::Delta& change, Kinds& kinds)
{
    // At most one kind comes from a block delta, with text taking precedence. For an argument
    // piece the state writes into m_toolProgress directly, and the kind is added only when it
    // reports success.
    if (change.changedText)
        kinds.push_back(*change.changedText);
    else if (change.isToolArgumentPiece && m_anthropic.writeToolProgress(index, m_toolProgress))
        kinds.push_back(AgentStreamUpdateKind::tool);
}

void ProviderStreamAccumulator::addTextDeltas(const OpenAIState::TextDeltas& deltas, Reader reader, Kinds& kinds)
{
    for (const ProviderTextDelta& delta : deltas)
        addText(delta, false, reader, kinds);
}

void ProviderStreamAccumulator::addResponsesOutcome(OpenAIResponsesState::Outcome outcome, Reader reader, Kinds& kinds)
{
    // Being terminal does not end the handling: text or tool progress brought by the same event is
    // still added below, text first.
    if (outcome.isTerminal)
        m_isComplete = true;
    if (outcome.textDelta)
        addText(*outcome.textDelta, outcome.startsNewSection, reader, kinds);
    // The outcome was passed by value, so its progress can be moved out without touching the
    // caller's copy.
    if (outcome.toolProgress)
        setToolProgress(std::move(outcome.toolProgress), kinds);
}

void ProviderStreamAccumulator::addText(const ProviderTextDelta& delta, bool startsNewSection, Reader reader,
                                        Kinds& kinds)
{
    // An empty piece adds neither a separator nor a kind, so the caller is not told of a change
    // that did not happen.
    if (delta.text.empty())
        return;
    const bool isThinking = delta.kind == ProviderTextDelta::Kind::thinking;
    StreamedText& text = isThinking ? m_thinkingText : m_visibleText;
    // The separator goes only between sections: with "One" held, a new section's "Two" gives
    // "One", a blank line and "Two", while the very first section starts without one.
    if (startsNewSection && !text.isEmpty())
        text.append("\n\n");
    if (reader == Reader::plain)
        text.appendCheckedUtf8(delta.text);
    else
        text.append(delta.text);
    kinds.push_back(isThinking ? AgentStreamUpdateKind::thinking : AgentStreamUpdateKind::response);
}

qsizetype ProviderStreamAccumulator::textSize(AgentStreamUpdateKind kind) const
{
    return liveText(kind).size();
}

const StreamedText& ProviderStreamAccumulator::liveText(AgentStreamUpdateKind kind) const
{
    // Every kind but thinking, tool included, selects the reply text.
    const bool isThinking = kind == AgentStreamUpdateKind::thinking;
    // The two member texts stay empty in a Messages stream, because addBlockDelta never goes
    // through addText.
    if (m_format == AIProviderRequestFormat::anthropicMessages)
        return isThinking ? m_anthropic.thinkingText() : m_anthropic.visibleText();
    return isThinking ? m_thinkingText : m_visibleText;
}

void ProviderStreamAccumulator::setToolProgress(std::optional<AgentToolStreamProgress> progress, Kinds& kinds)
{
    // No progress means no change: the value from an earlier tool call stays readable through
    // toolProgress().
    if (!progress)
        return;
    m_toolProgress = std::move(progress);
    kinds.push_back(AgentStreamUpdateKind::tool);
}

QByteArray ProviderStreamAccumulator::assembledResponse() const
{
    // Checked before any state is asked, so text already gathered from a stream that was cut short
    // is not handed out as an answer.
    if (!m_isComplete)
        throw ProviderStreamError::incompleteResponse();
    // Each state writes an object, or throws.
    switch (m_format) {
    case AIProviderRequestFormat::anthropicMessages:
        return m_anthropic.assembledMessage();
    case AIProviderRequestFormat::openAIChatCompletions:
        return m_openAI.assembledCompletion();
    case AIProviderRequestFormat::openAIResponses:
        return m_responses.assembledResponse();
    }
    throw ProviderStreamError::incompleteResponse();
}

} // namespace duzudevi
