#pragma once

#include "Core/Workspace/WorkspaceAnalytics.h"

#include "Foundation/Date.h"

#include <QString>

#include <functional>

namespace vosk {

class ProjectRoadmapModel;
class WorkspaceState;

// The person's visits of the roadmap in one workspace: a visit starts when
// the roadmap opens and, when it ends, "roadmap_viewed" says for how long
// and whether an item was started meanwhile. At most one visit at a time.
class RoadmapViewings {
public:
    using Clock = std::function<duzudevi::Date()>;

    RoadmapViewings(WorkspaceState& state, const ProjectRoadmapModel& roadmap, WorkspaceCapture capture,
                    Clock clock = duzudevi::Date::now);

    // Starts a visit from the source, in place of any visit going on.
    void start(const QString& source);
    // Ends the visit going on and counts it; nothing without one.
    void end();
    // An item was started during the visit going on, if any.
    void recordStartedItem(const QString& itemID);

private:
    WorkspaceState& m_state;
    const ProjectRoadmapModel& m_roadmap;
    WorkspaceCapture m_capture;
    Clock m_clock;
};

} // namespace vosk
