#pragma once

#include "StreamDecoding/AnthropicState.h"
#include "StreamDecoding/RepeatedPieceLayout.h"
#include "Json/PlainJsonCursor.h"

#include <optional>
#include <string_view>

namespace duzudevi {

// A "content_block_delta" event that adds a piece to its block, read
// without a tree: most events of a Messages stream are one.
struct AnthropicBlockDelta {
    qint64 index = 0;
    AnthropicState::PieceKind kind = AnthropicState::PieceKind::text;
    // Valid while the event's text and the decoding space stay unchanged.
    std::string_view piece;

    // The last delta read member by member, for the next ones of its block,
    // which differ from it only in their piece.
    struct Repeated {
        RepeatedPieceLayout layout;
        qint64 index = 0;
        AnthropicState::PieceKind kind = AnthropicState::PieceKind::text;
    };

    // None for any other event, and for one whose members are not all plain
    // (a repeated member, an index as digits, a piece that is no string):
    // the full reader takes those.
    static std::optional<AnthropicBlockDelta> read(std::string_view text, PlainJsonCursor::DecodingSpace& space,
                                                   Repeated& repeated);
};

} // namespace duzudevi
