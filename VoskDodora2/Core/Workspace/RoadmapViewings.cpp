/*
 * Keeps the current visit in the workspace state, not in this object: a start writes it, a started
 * item amends it, and the end takes it out and reports it.
 */
#include "Core/Workspace/RoadmapViewings.h"

#include "Core/Roadmap/ProjectRoadmapModel.h"
#include "Core/Workspace/RoadmapEvents.h"
#include "Core/Workspace/WorkspaceState.h"

namespace vosk {

RoadmapViewings::RoadmapViewings(WorkspaceState& state, const ProjectRoadmapModel& roadmap, WorkspaceCapture capture,
                                 Clock clock)
    : m_state(state), m_roadmap(roadmap), m_capture(std::move(capture)), m_clock(std::move(clock))
{
}

void RoadmapViewings::start(const QString& source)
{
    // A visit replaced here is dropped without an event, since only end() captures one.
    m_state.setRoadmapViewing(RoadmapViewing{m_clock(), source, std::nullopt});
}

void RoadmapViewings::end()
{
    const std::optional<RoadmapViewing> viewing = m_state.roadmapViewing();
    if (!viewing)
        return;
    // Cleared before the capture, which works from the copy, so another end() finds no visit and
    // the same one is not reported twice.
    m_state.setRoadmapViewing(std::nullopt);
    m_capture(AnalyticsEvent::roadmapViewed, RoadmapEvents::viewed(*viewing, m_clock(), m_roadmap.roadmap()));
}

void RoadmapViewings::recordStartedItem(const QString& itemID)
{
    std::optional<RoadmapViewing> viewing = m_state.roadmapViewing();
    if (!viewing)
        return;
    viewing->startedItemID = itemID;
    // The amended visit is a copy and has to be written back. A later item replaces an earlier
    // one, so the event names the last started.
    m_state.setRoadmapViewing(std::move(viewing));
}

} // namespace vosk
