#pragma once

#include "Json/PlainJsonCursor.h"

#include <array>
#include <optional>
#include <string_view>

namespace duzudevi {

class RepeatedChatCompletionChunk;

// A chat completion chunk of the common kind, read without a tree: the
// members every chunk repeats, as they were written, and the text of the
// first choice's delta. Most chunks of a stream are one.
struct ChatCompletionDeltaChunk {
    // Leaves the members to their own initializers: zeroing the whole chunk
    // first, as value-initialization would, costs a block fill per chunk.
    ChatCompletionDeltaChunk() {}

    // The top-level members the assembled completion keeps.
    static constexpr std::array<std::string_view, 7> keptMemberNames{
        "id", "object", "created", "model", "provider", "system_fingerprint", "usage"};

    // In the order of keptMemberNames; none where the chunk leaves a member out.
    std::array<std::optional<PlainJsonCursor::Value>, keptMemberNames.size()> keptMembers;
    // Texts valid while the chunk's text and the decoding space stay unchanged.
    std::optional<std::string_view> role;
    std::string_view content;
    std::string_view reasoning;
    std::string_view reasoningContent;

    // None for a chunk that carries anything else (an error, a type, tool
    // calls, reasoning details, a finish reason, content parts) or whose
    // members are not all plain (a repeated member, a text that is no
    // string): the full reader takes those.
    // A chunk laid out as the one repeated remembers is read from its piece
    // alone; one read member by member is remembered there.
    static std::optional<ChatCompletionDeltaChunk> read(std::string_view text, PlainJsonCursor::DecodingSpace& space,
                                                        RepeatedChatCompletionChunk& repeated);
};

} // namespace duzudevi
