#pragma once

#include "StreamDecoding/AgentToolStreamProgress.h"
#include "StreamDecoding/ProviderTextDelta.h"
#include "StreamDecoding/ResponsesDeltaEvent.h"
#include "StreamDecoding/ToolStream.h"
#include "Json/Json.h"

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace duzudevi {

class StreamEventValue;

// A streamed OpenAI Responses answer: the terminal event's response, with
// its output items as they finished, and the live text and tool progress
// on the way there.
class OpenAIResponsesState {
public:
    // What one event changed.
    struct Outcome {
        std::optional<ProviderTextDelta> textDelta;
        // The text belongs to another output item or reasoning part than the text before it.
        bool startsNewSection = false;
        std::optional<AgentToolStreamProgress> toolProgress;
        bool isTerminal = false;
    };

    static constexpr std::array<std::string_view, 4> terminalEventTypes{
        "response.completed", "response.done", "response.incomplete", "response.failed"};

    Outcome apply(std::string_view type, const StreamEventValue& event);
    // A piece of text or arguments, whichever reader found it.
    Outcome applyDelta(const ResponsesDeltaEvent& delta);

    std::optional<AgentToolStreamProgress> toolProgress(qint64 outputIndex) const;

    // The response as compact JSON. Throws
    // ProviderStreamError::incompleteResponse without a terminal response.
    QByteArray assembledResponse() const;

private:
    Outcome addFunctionCall(qint64 outputIndex, const StreamEventValue& event);
    Outcome finishItem(qint64 outputIndex, const StreamEventValue& event);
    Outcome addArgumentPiece(qint64 outputIndex, std::string_view piece);
    Outcome addReplyText(qint64 outputIndex, std::string_view piece);
    Outcome addReasoningText(qint64 outputIndex, qint64 partIndex, std::string_view piece);

    std::optional<Json> m_terminalResponse;
    std::map<qint64, Json> m_items;
    std::map<qint64, std::string> m_argumentsByItem;
    std::map<qint64, ToolStream> m_toolStreams;
    std::optional<qint64> m_lastTextItem;
    // The output index and the summary or content index of the last reasoning piece.
    std::optional<std::pair<qint64, qint64>> m_lastReasoningPart;
};

} // namespace duzudevi
