#pragma once

#include "Foundation/EnumStrings.h"

#include <array>

namespace duzudevi {

// Why a conversation was compacted. The raw value is the "reason" field of
// compaction log events; an unknown text gives no reason.
enum class CompactionReason {
    // The person asked for it.
    requested,
    // The model called compact_context in the previous round.
    agent,
    // The last round's context reached the compaction threshold.
    threshold,
    // The provider refused the request as longer than the context window.
    overflow,
};

template<>
struct EnumStrings<CompactionReason> {
    static constexpr std::array values{
        std::pair{CompactionReason::requested, std::string_view("requested")},
        std::pair{CompactionReason::agent, std::string_view("agent")},
        std::pair{CompactionReason::threshold, std::string_view("threshold")},
        std::pair{CompactionReason::overflow, std::string_view("overflow")},
    };
};

} // namespace duzudevi
