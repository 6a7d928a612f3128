/*
 * Measures spans of agent work and stores them as JSON, where a missing end key means the span is
 * still open.
 */
#include "Conversation/AgentLoopSegment.h"

#include "Json/JsonObjectWriter.h"

namespace duzudevi {

std::optional<double> AgentLoopSegment::duration() const
{
    if (!end)
        return std::nullopt;
    return end->secondsSince(start);
}

AgentLoopSegment AgentLoopSegment::closed(Date at) const
{
    // Closing twice is harmless, as the first end wins.
    if (end)
        return *this;
    return {start, at};
}

double AgentLoopSegment::totalDuration(const std::vector<AgentLoopSegment>& segments, Date now)
{
    double total = 0;
    for (const AgentLoopSegment& segment : segments) {
        // With now at 47, spans 10 to 25 and 40 to open give 15 + 7 = 22; a span from 50 to 45
        // gives -5 and is skipped.
        const double seconds = segment.end.value_or(now).secondsSince(segment.start);
        // A NaN fails this test too, so it adds nothing.
        if (seconds >= 0)
            total += seconds;
    }
    return total;
}

AgentLoopSegment AgentLoopSegment::fromJson(const JsonObjectReader& reader)
{
    return {reader.get<Date>("start"), reader.getOptional<Date>("end")};
}

Json AgentLoopSegment::toJson() const
{
    return JsonObjectWriter().put("start", start).putIfPresent("end", end).take();
}

} // namespace duzudevi
