/*
 * Folds the events of a stream into maps keyed by output index and writes them out as one JSON
 * document at the end. Events enter through apply, which passes text and argument pieces on to
 * applyDelta; a caller that has already read a piece may call applyDelta directly, and both work
 * on the same state. Each call returns an Outcome with what changed for live display, while the
 * finished items and the terminal response stay behind for assembledResponse. That method needs a
 * terminal event with a response to have come first.
 */
#include "StreamDecoding/OpenAIResponsesState.h"

#include "StreamDecoding/ProviderStreamError.h"
#include "Json/StreamJson.h"
#include "Json/JsonDecodeError.h"
#include "Json/JsonText.h"
#include "Json/StreamEventValue.h"

#include <algorithm>

namespace duzudevi {

namespace {

bool isFunctionCall(const StreamEventValue& item)
{
    return item.stringOrEmpty("type") == "function_call";
}

// Fills the path and pattern that streaming did not find from the finished arguments.
void completeFromArguments(ToolStream& stream, const StreamEventValue& item)
{
    const std::optional<std::string_view> arguments = item.string("arguments");
    if (!arguments)
        return;
    // Arguments that do not parse leave the stream as it was; the item still counts as finished.
    Json values;
    try {
        values = JsonText::parse(QByteArrayView(arguments->data(), qsizetype(arguments->size())));
    } catch (const JsonDecodeError&) {
        return;
    }
    // A value found while streaming wins; only a missing one is filled in.
    if (const std::string* filePath = StreamJson::string(values, "file_path"); filePath && !stream.filePath)
        stream.filePath = StreamJson::toQString(*filePath);
    if (const std::string* pattern = StreamJson::string(values, "pattern"); pattern && !stream.pattern)
        stream.pattern = StreamJson::toQString(*pattern);
}

OpenAIResponsesState::Outcome withToolProgress(std::optional<AgentToolStreamProgress> progress)
{
    OpenAIResponsesState::Outcome outcome;
    outcome.toolProgress = std::move(progress);
    return outcome;
}

} // namespace

OpenAIResponsesState::Outcome OpenAIResponsesState::apply(std::string_view type, const StreamEventValue& event)
{
    // One pass over the event finds what the frequent events need.
    const auto [outputIndexMember, deltaMember, summaryIndexMember, contentIndexMember] =
        event.members<4>({"output_index", "delta", "summary_index", "content_index"});
    // An event without an output index counts for item 0.
    const qint64 outputIndex = StreamEventValue::indexOf(outputIndexMember).value_or(0);
    if (const std::optional<ResponsesDeltaEvent::Kind> kind = ResponsesDeltaEvent::kindOf(type)) {
        const std::optional<qint64> summaryIndex = StreamEventValue::indexOf(summaryIndexMember);
        // The summary index goes before the content index: summary 2 with content 0 gives part 2,
        // and neither gives part 0.
        const qint64 partIndex = summaryIndex ? *summaryIndex : StreamEventValue::indexOf(contentIndexMember).value_or(0);
        return applyDelta({*kind, outputIndex, partIndex, StreamEventValue::textOf(deltaMember)});
    }
    if (type == "response.output_item.added")
        return addFunctionCall(outputIndex, event);
    if (type == "response.output_item.done")
        return finishItem(outputIndex, event);
    // The full arguments replace the gathered pieces. Appending them would hold the text twice.
    if (type == "response.function_call_arguments.done") {
        if (const std::optional<std::string_view> arguments = event.string("arguments"))
            m_argumentsByItem[outputIndex] = *arguments;
        return {};
    }
    if (std::find(terminalEventTypes.begin(), terminalEventTypes.end(), type) != terminalEventTypes.end()) {
        // The finished items take the place of the terminal response's
        // output, which repeats them and may be long: it is not kept then.
        if (const std::optional<StreamEventValue> response = event.object("response"))
            m_terminalResponse = m_items.empty() ? response->toJson() : response->toJsonWithout("output");
        // The event ends the stream even without a response object; nothing is stored then, and
        // assembledResponse throws unless an earlier event left a response.
        Outcome outcome;
        outcome.isTerminal = true;
        return outcome;
    }
    return {};
}

OpenAIResponsesState::Outcome OpenAIResponsesState::applyDelta(const ResponsesDeltaEvent& delta)
{
    switch (delta.kind) {
    case ResponsesDeltaEvent::Kind::replyText:
        return addReplyText(delta.outputIndex, delta.piece);
    case ResponsesDeltaEvent::Kind::reasoningText:
        return addReasoningText(delta.outputIndex, delta.partIndex, delta.piece);
    case ResponsesDeltaEvent::Kind::toolArguments:
        return addArgumentPiece(delta.outputIndex, delta.piece);
    }
    return {};
}

OpenAIResponsesState::Outcome OpenAIResponsesState::addFunctionCall(qint64 outputIndex, const StreamEventValue& event)
{
    const std::optional<StreamEventValue> item = event.object("item");
    if (!item || !isFunctionCall(*item))
        return {};
    // Both entries are replaced, not merged. Arguments already in the added item become the start
    // that later pieces are appended to.
    m_toolStreams[outputIndex] = ToolStream::named(StreamJson::toQString(item->stringOrEmpty("name")));
    m_argumentsByItem[outputIndex] = std::string(item->stringOrEmpty("arguments"));
    return withToolProgress(toolProgress(outputIndex));
}

OpenAIResponsesState::Outcome OpenAIResponsesState::finishItem(qint64 outputIndex, const StreamEventValue& event)
{
    const std::optional<StreamEventValue> item = event.object("item");
    if (!item)
        return {};
    // Items of each type are kept, not only function calls, since together they become the output.
    // A second finish for the same index replaces the first.
    m_items[outputIndex] = item->toJson();
    if (!isFunctionCall(*item))
        return {};
    // Creates the stream when no added event came before; its name is then empty and is taken from
    // the finished item below.
    ToolStream& stream = m_toolStreams[outputIndex];
    if (stream.name.isEmpty())
        stream.name = StreamJson::toQString(item->stringOrEmpty("name"));
    // The arguments are parsed only while the path or the pattern is missing.
    if (!stream.filePath || !stream.pattern)
        completeFromArguments(stream, *item);
    stream.isComplete = true;
    return withToolProgress(stream.progress(outputIndex));
}

OpenAIResponsesState::Outcome OpenAIResponsesState::addArgumentPiece(qint64 outputIndex, std::string_view piece)
{
    // The piece is appended first, because the stream is handed both the piece and the whole text
    // that already ends with it.
    std::string& arguments = m_argumentsByItem[outputIndex];
    arguments.append(piece);
    ToolStream& stream = m_toolStreams[outputIndex];
    stream.addArgumentPiece(piece, arguments);
    return withToolProgress(stream.progress(outputIndex));
}

OpenAIResponsesState::Outcome OpenAIResponsesState::addReplyText(qint64 outputIndex, std::string_view piece)
{
    Outcome outcome;
    // An empty optional differs from each index, so the first piece enters here too but starts no
    // section. Pieces of items 0, 0, 1 give false, false, true.
    if (m_lastTextItem != outputIndex) {
        outcome.startsNewSection = m_lastTextItem.has_value();
        m_lastTextItem = outputIndex;
    }
    outcome.textDelta = ProviderTextDelta::response(piece);
    return outcome;
}

OpenAIResponsesState::Outcome OpenAIResponsesState::addReasoningText(qint64 outputIndex, qint64 partIndex,
                                                                     std::string_view piece)
{
    // Parts are compared by both indexes, so (0, 0) followed by (0, 1) starts a section. Reply
    // text is tracked apart: reasoning between two pieces of one text item does not split that
    // text.
    const std::pair part{outputIndex, partIndex};
    Outcome outcome;
    if (m_lastReasoningPart != part) {
        outcome.startsNewSection = m_lastReasoningPart.has_value();
        m_lastReasoningPart = part;
    }
    outcome.textDelta = ProviderTextDelta::thinking(piece);
    return outcome;
}

// Looks the stream up with find, so asking about an unknown index adds no entry.
std::optional<AgentToolStreamProgress> OpenAIResponsesState::toolProgress(qint64 outputIndex) const
{
    const auto stream = m_toolStreams.find(outputIndex);
    if (stream == m_toolStreams.end())
        return std::nullopt;
    return stream->second.progress(outputIndex);
}

QByteArray OpenAIResponsesState::assembledResponse() const
{
    if (!m_terminalResponse)
        throw ProviderStreamError::incompleteResponse();
    if (m_items.empty())
        return JsonText::compact(*m_terminalResponse);
    // The finished items stand in the output where they are kept, never copied.
    Json response = Json::object();
    // The output is still present when the terminal event came before the first finished item. It
    // is left out here so that the items can take its place.
    for (const auto& [key, value] : m_terminalResponse->get_ref<const Json::object_t&>()) {
        if (key != "output")
            response[key] = value;
    }
    // The map orders items by output index, whatever order they finished in: item 1 finishing
    // before item 0 still comes second.
    JsonText::ValuesInPlace items;
    JsonText::placeElements(response["output"], m_items, items);
    return JsonText::compact(response, items);
}

} // namespace duzudevi
