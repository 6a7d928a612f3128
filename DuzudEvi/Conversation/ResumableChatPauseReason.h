/*
 * Lists the reasons for a pause and, in a table beside them, the string that stands for each,
 * identical to the case name.
 */
#pragma once

#include "Foundation/EnumStrings.h"

namespace duzudevi {

// Why a resumable chat request paused. Stored as the case name.
enum class ResumableChatPauseReason {
    backgroundTaskExpired,
    backgroundTaskUnavailable,
    manuallyPaused,
    networkRetriesExceeded,
    requestCancelled,
    failed,
};

template<>
struct EnumStrings<ResumableChatPauseReason> {
    // The array takes its size from the pairs listed, so a new case without a pair only leaves the
    // table one short. Changing a string cuts the link to requests already saved with the old one.
    static constexpr std::array values{
        std::pair{ResumableChatPauseReason::backgroundTaskExpired, std::string_view("backgroundTaskExpired")},
        std::pair{ResumableChatPauseReason::backgroundTaskUnavailable, std::string_view("backgroundTaskUnavailable")},
        std::pair{ResumableChatPauseReason::manuallyPaused, std::string_view("manuallyPaused")},
        std::pair{ResumableChatPauseReason::networkRetriesExceeded, std::string_view("networkRetriesExceeded")},
        std::pair{ResumableChatPauseReason::requestCancelled, std::string_view("requestCancelled")},
        std::pair{ResumableChatPauseReason::failed, std::string_view("failed")},
    };
};

} // namespace duzudevi
