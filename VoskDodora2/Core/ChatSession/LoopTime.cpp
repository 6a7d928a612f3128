/*
 * Adds up an agent loop's working time from closed spans and at most one open span, so the time
 * between a close and the next begin does not count.
 */
#include "Core/ChatSession/LoopTime.h"

namespace vosk {

using duzudevi::AgentLoopSegment;
using duzudevi::Date;

void LoopTime::begin(const std::optional<std::vector<AgentLoopSegment>>& stored, Date now)
{
    loopSegments = stored.value_or(std::vector<AgentLoopSegment>{});
    currentLoopSegmentStart = now;
    completedLoopDuration = AgentLoopSegment::totalDuration(loopSegments, now);
}

void LoopTime::close(Date now)
{
    // The snapshot must come before the start is cleared, or the span just worked would be lost. A
    // second close adds nothing.
    loopSegments = segmentsSnapshot(now);
    currentLoopSegmentStart.reset();
    completedLoopDuration = AgentLoopSegment::totalDuration(loopSegments, now);
}

std::vector<AgentLoopSegment> LoopTime::segmentsSnapshot(Date upTo) const
{
    std::vector<AgentLoopSegment> segments = loopSegments;
    if (currentLoopSegmentStart)
        segments.push_back(AgentLoopSegment{*currentLoopSegmentStart, upTo});
    return segments;
}

void LoopTime::resetLoopSegments()
{
    loopSegments.clear();
    currentLoopSegmentStart.reset();
    completedLoopDuration = 0;
}

} // namespace vosk
