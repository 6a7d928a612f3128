#pragma once

#include "StreamDecoding/ChatCompletionDeltaChunk.h"
#include "StreamDecoding/ProviderTextDelta.h"
#include "Json/Json.h"

#include <QVarLengthArray>
#include <array>
#include <map>
#include <optional>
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
    // A chunk read without a tree; none, with nothing changed, when a member
    // it keeps is of a kind only the full reader takes.
    std::optional<TextDeltas> applyDeltaChunk(const ChatCompletionDeltaChunk& chunk);

    // The completion as compact JSON. Throws
    // ProviderStreamError::incompleteResponse when no id, text or tool call came.
    QByteArray assembledCompletion() const;

private:
    void applyToolCalls(const StreamEventValue& toolCalls);
    // The kept members a chunk changed; false, with nothing changed, for one only the full reader takes.
    bool applyKeptMembers(const ChatCompletionDeltaChunk& chunk);
    void appendTexts(std::string_view content, std::string_view reasoning, std::string_view reasoningContent,
                     TextDeltas& deltas);

    Json m_root;
    std::string m_role = "assistant";
    // Strings as values, which the assembled completion writes where they are kept.
    Json m_content = "";
    Json m_reasoning = "";
    Json m_reasoningContent = "";
    Json m_reasoningDetails;
    std::map<qint64, ToolCall> m_toolCalls;
    Json m_finishReason;
    Json m_nativeFinishReason;
    // The text of each kept member as the chunk that last set it wrote it,
    // until a chunk read with a tree: chunks repeat these members, and a
    // repeat then costs a comparison of a few bytes.
    std::array<std::optional<std::string>, ChatCompletionDeltaChunk::keptMemberNames.size()> m_keptMemberTexts;
    // The joined texts of the last chunk's content parts.
    std::string m_joinedContent;
};

} // namespace duzudevi
