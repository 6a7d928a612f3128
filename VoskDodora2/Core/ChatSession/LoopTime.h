#pragma once

#include "Conversation/AgentLoopSegment.h"
#include "Foundation/Date.h"

#include <optional>
#include <vector>

namespace vosk {

// How long a request's agent loop has worked, kept as spans so that a
// request that pauses and resumes adds its working time up across runs.
struct LoopTime {
    // Closed spans, oldest first.
    std::vector<duzudevi::AgentLoopSegment> loopSegments;
    // The start of the span running now; none while the loop does not run.
    std::optional<duzudevi::Date> currentLoopSegmentStart;
    // Seconds of the closed spans, for the views.
    double completedLoopDuration = 0;

    // A turn starts: the request's stored spans, and a new one opens now.
    void begin(const std::optional<std::vector<duzudevi::AgentLoopSegment>>& stored, duzudevi::Date now);
    // A turn ends or pauses: the open span closes now.
    void close(duzudevi::Date now);
    // The spans with the open one closed at the given time; nothing changes.
    std::vector<duzudevi::AgentLoopSegment> segmentsSnapshot(duzudevi::Date upTo) const;
    void resetLoopSegments();

    bool operator==(const LoopTime&) const = default;
};

} // namespace vosk
