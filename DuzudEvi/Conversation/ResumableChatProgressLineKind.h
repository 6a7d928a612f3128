/*
 * Lists the kinds of progress line and pairs each with a string equal to its case name.
 */
#pragma once

#include "Foundation/EnumStrings.h"

namespace duzudevi {

// What a progress line of a running request shows.
enum class ResumableChatProgressLineKind {
    thinking,
    thinkingSummary,
    response,
    toolStarted,
    toolCompleted,
};

template<>
struct EnumStrings<ResumableChatProgressLineKind> {
    // Saved lines carry these strings, so the order of the pairs may change but their text may
    // not; a new case needs a pair added by hand.
    static constexpr std::array values{
        std::pair{ResumableChatProgressLineKind::thinking, std::string_view("thinking")},
        std::pair{ResumableChatProgressLineKind::thinkingSummary, std::string_view("thinkingSummary")},
        std::pair{ResumableChatProgressLineKind::response, std::string_view("response")},
        std::pair{ResumableChatProgressLineKind::toolStarted, std::string_view("toolStarted")},
        std::pair{ResumableChatProgressLineKind::toolCompleted, std::string_view("toolCompleted")},
    };
};

} // namespace duzudevi
