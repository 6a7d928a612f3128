#pragma once

#include "StreamDecoding/ChatCompletionDeltaChunk.h"
#include "StreamDecoding/RepeatedPieceLayout.h"

#include <array>
#include <optional>
#include <string_view>

namespace duzudevi {

// The last chat completion chunk read member by member, for the chunks
// after it: they repeat its id, model and creation time, and most differ
// from it only in the piece of one of its texts.
class RepeatedChatCompletionChunk {
public:
    // Remembers a chunk read from text whose piece is one text without
    // escapes, its other texts and members lying in text around it; else
    // forgets the one remembered.
    void remember(std::string_view text, const ChatCompletionDeltaChunk& chunk);

    // Fills chunk as reading text member by member would when text is laid
    // out as the chunk remembered, with a plain piece; false otherwise.
    bool read(std::string_view text, PlainJsonCursor::DecodingSpace& space, ChatCompletionDeltaChunk& chunk) const;

private:
    using Place = RepeatedPieceLayout::Place;
    struct KeptMember {
        PlainJsonCursor::Kind kind = PlainJsonCursor::Kind::literal;
        bool hasEscapes = false;
        Place place;
    };
    // The texts in the order of their decoding space.
    enum TextSlot { content, reasoning, reasoningContent, textSlotCount };

    static std::array<std::string_view, textSlotCount> textsOf(const ChatCompletionDeltaChunk& chunk)
    {
        return {chunk.content, chunk.reasoning, chunk.reasoningContent};
    }
    static std::string_view& textIn(ChatCompletionDeltaChunk& chunk, size_t slot);
    bool placeMembers(std::string_view text, const ChatCompletionDeltaChunk& chunk);

    RepeatedPieceLayout m_layout;
    std::array<std::optional<KeptMember>, ChatCompletionDeltaChunk::keptMemberNames.size()> m_keptMembers;
    std::optional<Place> m_role;
    std::array<Place, textSlotCount> m_texts;
    TextSlot m_pieceSlot = content;
};

} // namespace duzudevi
