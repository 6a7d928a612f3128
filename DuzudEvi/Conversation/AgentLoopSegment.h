#pragma once

#include "Foundation/Date.h"
#include "Json/JsonReader.h"

#include <optional>
#include <vector>

namespace duzudevi {

// One span of active agent work: from when the loop started on a request
// until it ended, paused or was interrupted. An absent end means still open.
struct AgentLoopSegment {
    Date start;
    std::optional<Date> end;

    // End minus start in seconds, negative when the clock went backwards;
    // absent while the span is open.
    std::optional<double> duration() const;
    // The span closed at the given time; a span that already ended keeps its end.
    AgentLoopSegment closed(Date at) const;
    // Active seconds of all spans: an open span counts up to now, and a span
    // whose clock went backwards adds nothing.
    static double totalDuration(const std::vector<AgentLoopSegment>& segments, Date now);

    static AgentLoopSegment fromJson(const JsonObjectReader& reader);
    Json toJson() const;

    bool operator==(const AgentLoopSegment&) const = default;
};

} // namespace duzudevi
