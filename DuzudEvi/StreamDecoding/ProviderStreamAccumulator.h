#pragma once

#include "Json/PlainJsonCursor.h"
#include "Providers/AIProviderRequestFormat.h"
#include "StreamDecoding/AgentStreamUpdateKind.h"
#include "StreamDecoding/AgentToolStreamProgress.h"
#include "StreamDecoding/AnthropicBlockDelta.h"
#include "StreamDecoding/AnthropicState.h"
#include "StreamDecoding/OpenAIResponsesState.h"
#include "StreamDecoding/OpenAIState.h"
#include "StreamDecoding/RepeatedChatCompletionChunk.h"
#include "StreamDecoding/ResponsesDeltaEvent.h"
#include "StreamDecoding/StreamedText.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QVarLengthArray>
#include <optional>

namespace duzudevi {

class StreamEventValue;

// Turns the events of one streamed model response into the live texts and
// tool progress the chat shows while the model writes, and at the end into
// the response a non-streamed request would have returned, for the
// format's parser to read.
//
// A response counts only once its format's final event arrived ("[DONE]",
// "message_stop", a terminal Responses event): a stream cut short before it
// is a failure, never a success with part of the answer.
class ProviderStreamAccumulator {
public:
    explicit ProviderStreamAccumulator(AIProviderRequestFormat format);

    // The kinds of live content one event changed, in order; an event changes
    // three at most, so the list never needs the heap.
    using Kinds = QVarLengthArray<AgentStreamUpdateKind, 3>;

    // The data text of one event (UTF-8); gives the kinds of live content it
    // changed. Throws ProviderStreamError, or JsonDecodeError for data that
    // is not JSON.
    Kinds consume(QByteArrayView data);

    // The assembled response as compact JSON. Throws
    // ProviderStreamError::incompleteResponse when the stream did not finish
    // or brought nothing usable.
    QByteArray assembledResponse() const;

    AIProviderRequestFormat format() const { return m_format; }
    // All reasoning text streamed so far.
    const QString& thinkingText() const { return liveText(AgentStreamUpdateKind::thinking).text(); }
    // All reply text streamed so far.
    const QString& visibleText() const { return liveText(AgentStreamUpdateKind::response).text(); }
    // The length of the thinking or the reply text, which costs no conversion.
    qsizetype textSize(AgentStreamUpdateKind kind) const;
    // The provider said the response is over.
    bool isComplete() const { return m_isComplete; }
    // The progress of the tool call that the last tool change concerned.
    const std::optional<AgentToolStreamProgress>& toolProgress() const { return m_toolProgress; }

private:
    // The frequent events, read without a tree, their kinds added to `kinds`;
    // false for an event the full reader must take.
    bool consumeDeltaEvent(QByteArrayView text, Kinds& kinds);
    Kinds consumeAnthropic(const StreamEventValue& event);
    // Whether an event's texts were read by the plain reader, which checked
    // that they are UTF-8, or by the full reader, whose texts are checked
    // again as they are added.
    enum class Reader { plain, full };

    void addBlockDelta(qint64 index, const AnthropicState::Delta& change, Kinds& kinds);
    void addTextDeltas(const OpenAIState::TextDeltas& deltas, Reader reader, Kinds& kinds);
    void addResponsesOutcome(OpenAIResponsesState::Outcome outcome, Reader reader, Kinds& kinds);
    Kinds consumeChatCompletions(const StreamEventValue& chunk);
    Kinds consumeResponses(const StreamEventValue& event);

    // Appends a streamed piece to its text, separated from earlier text when it starts a new section.
    void addText(const ProviderTextDelta& delta, bool startsNewSection, Reader reader, Kinds& kinds);
    void setToolProgress(std::optional<AgentToolStreamProgress> progress, Kinds& kinds);
    // The live text of a kind: a Messages stream's are its state's, which
    // keeps each block's text there.
    const StreamedText& liveText(AgentStreamUpdateKind kind) const;

    AIProviderRequestFormat m_format;
    AnthropicState m_anthropic;
    OpenAIState m_openAI;
    OpenAIResponsesState m_responses;
    // The live texts of the other formats.
    StreamedText m_thinkingText;
    StreamedText m_visibleText;
    PlainJsonCursor::DecodingSpace m_decodingSpace;
    AnthropicBlockDelta::Repeated m_repeatedBlockDelta;
    RepeatedChatCompletionChunk m_repeatedChatCompletionChunk;
    ResponsesDeltaEvent::Repeated m_repeatedResponsesDelta;
    bool m_isComplete = false;
    std::optional<AgentToolStreamProgress> m_toolProgress;
};

} // namespace duzudevi
