#pragma once

#include "StreamDecoding/RepeatedPieceLayout.h"
#include "Json/PlainJsonCursor.h"

#include <array>
#include <optional>
#include <utility>
#include <string_view>

namespace duzudevi {

// A Responses event that adds a piece of reply text, reasoning or tool
// arguments: most events of a Responses stream are one.
struct ResponsesDeltaEvent {
    enum class Kind { replyText, reasoningText, toolArguments };

    Kind kind = Kind::replyText;
    qint64 outputIndex = 0;
    // The summary part, or else the content part, of reasoning text.
    qint64 partIndex = 0;
    // Valid while the event's text and the decoding space stay unchanged.
    std::string_view piece;

    // The event types that add a piece, the frequent first.
    static constexpr std::array<std::pair<std::string_view, Kind>, 4> deltaTypes{{
        {"response.output_text.delta", Kind::replyText},
        {"response.reasoning_summary_text.delta", Kind::reasoningText},
        {"response.reasoning_text.delta", Kind::reasoningText},
        {"response.function_call_arguments.delta", Kind::toolArguments},
    }};

    // The kind of piece an event of this type adds; none for other events.
    static std::optional<Kind> kindOf(std::string_view type);

    // The last event read member by member, for the next ones of its part,
    // which differ from it only in their piece and sequence number.
    struct Repeated {
        RepeatedPieceLayout layout;
        Kind kind = Kind::replyText;
        qint64 outputIndex = 0;
        qint64 partIndex = 0;
    };

    // The event read without a tree. None for any other event, and for one
    // whose members are not all plain (a repeated member, an index as
    // digits, a piece that is no string): the full reader takes those.
    static std::optional<ResponsesDeltaEvent> read(std::string_view text, PlainJsonCursor::DecodingSpace& space,
                                                   Repeated& repeated);
};

} // namespace duzudevi
