#pragma once

#include "StreamDecoding/ProviderTextDelta.h"
#include "Json/Json.h"

#include <QVarLengthArray>
#include <map>
#include <string>

namespace duzudevi {

class StreamEventValue;

// A streamed OpenAI chat completion assembled chunk by chunk into a
// completion with one choice, as a non-streamed request returns it.
class OpenAIState {
public:
    struct ToolCall {
        std::string id;
        std::string type = "function";
        std::string name;
        std::string arguments;
    };

    OpenAIState();

    // A chunk's text pieces: thinking before response, two at most.
    using TextDeltas = QVarLengthArray<ProviderTextDelta, 2>;

    TextDeltas applyChunk(const StreamEventValue& chunk);

    // Throws ProviderStreamError::incompleteResponse when no id, text or tool call came.
    Json assembledCompletion() const;

private:
    void applyToolCalls(const StreamEventValue& toolCalls);

    Json m_root;
    std::string m_role = "assistant";
    std::string m_content;
    std::string m_reasoning;
    std::string m_reasoningContent;
    Json m_reasoningDetails;
    std::map<qint64, ToolCall> m_toolCalls;
    Json m_finishReason;
    Json m_nativeFinishReason;
};

} // namespace duzudevi
