/*
 * Works out which tickets a turn has changed by comparing the project's roadmap with a snapshot
 * taken at the turn's start. recordRoadmapTurnStart has to run first, because the other steps do
 * nothing without its snapshot. During the turn the comparison picks the ticket being worked on;
 * afterwards it yields the finished ticket and a summary for the transcript.
 */
#include "Core/ChatSession/ChatViewModel.h"

#include "Core/Probes/ProjectProbe.h"
#include "Projects/ProjectModel.h"
#include "Core/Roadmap/RoadmapTranscript.h"
#include "Core/Roadmap/RoadmapChangeSummary.h"
#include "Core/Roadmap/RoadmapStore.h"

#include <algorithm>

namespace vosk {

namespace {

// The tickets of the current roadmap that pass the test and are new since
// the snapshot or have another status there, in roadmap order.
template<class StatusTest>
std::vector<RoadmapItem> changedItems(const Roadmap& snapshot, const Roadmap& current, StatusTest passes)
{
    std::vector<RoadmapItem> changed;
    for (const RoadmapItem& item : current.items) {
        if (!passes(item.status))
            continue;
        // With ticket A pending and B done in the snapshot, and both done now, a test for done
        // gives A alone. A ticket missing from the snapshot counts as changed whatever its status.
        const std::optional<RoadmapItem> before = snapshot.item(item.id);
        if (!before || before->status != item.status)
            changed.push_back(item);
    }
    return changed;
}

} // namespace

std::optional<QString> ChatViewModel::projectFolder() const
{
    const auto found = project();
    return found ? found->url() : std::nullopt;
}

bool ChatViewModel::projectHasRoadmap(const QString& folder)
{
    return ProjectProbe::make(duzudevi::AgentScope(folder)).roadmap.has_value();
}

std::optional<QString> ChatViewModel::roadmapProjectFolder() const
{
    const std::optional<QString> folder = projectFolder();
    if (!folder || !projectHasRoadmap(*folder))
        return std::nullopt;
    return folder;
}

void ChatViewModel::recordRoadmapTurnStart()
{
    const std::optional<QString> folder = projectFolder();
    // A chat without a project folder records an empty roadmap, so a snapshot exists in either
    // case.
    RoadmapTranscript::shared().recordTurnStart(m_threadID, folder ? RoadmapStore(*folder).read() : Roadmap::empty());
}

void ChatViewModel::followWorkingRoadmapItem()
{
    if (!m_isProcessing)
        return;
    const std::optional<QString> folder = projectFolder();
    const std::optional<Roadmap> snapshot = RoadmapTranscript::shared().turnStart(m_threadID);
    if (!folder || !snapshot)
        return;
    // Pending tickets are left out, so one that was merely added isn't taken for the current work.
    const std::vector<RoadmapItem> changed = changedItems(
        *snapshot, RoadmapStore(*folder).read(), [](RoadmapItemStatus status) { return status != RoadmapItemStatus::pending; });
    if (changed.empty())
        return;
    // A ticket in progress names the work better than one the agent just finished.
    const auto working = std::find_if(changed.rbegin(), changed.rend(), [](const RoadmapItem& item) {
        return item.status == RoadmapItemStatus::inProgress;
    });
    const QString id = working != changed.rend() ? working->id : changed.back().id;
    if (m_workingRoadmapItemID != id)
        setWorkingRoadmapItemID(id);
}

// Gives nothing without a snapshot, a project folder or a roadmap in that folder, so callers
// needn't test for these themselves.
std::optional<ChatViewModel::RoadmapSinceTurnStart> ChatViewModel::roadmapSinceTurnStart() const
{
    std::optional<Roadmap> snapshot = RoadmapTranscript::shared().turnStart(m_threadID);
    if (!snapshot)
        return std::nullopt;
    const std::optional<QString> folder = roadmapProjectFolder();
    if (!folder)
        return std::nullopt;
    return RoadmapSinceTurnStart{std::move(*snapshot), RoadmapStore(*folder).read()};
}

void ChatViewModel::announceFinishedRoadmapItem()
{
    const std::optional<RoadmapSinceTurnStart> roadmaps = roadmapSinceTurnStart();
    if (!roadmaps)
        return;
    const std::vector<RoadmapItem> finished = changedItems(
        roadmaps->snapshot, roadmaps->current, [](RoadmapItemStatus status) { return status == RoadmapItemStatus::done; });
    // If several tickets were finished, the last one in roadmap order is announced.
    if (!finished.empty())
        setFinishedRoadmapItem(finished.back());
}

void ChatViewModel::recordRoadmapChange(duzudevi::Date date)
{
    const std::optional<RoadmapSinceTurnStart> roadmaps = roadmapSinceTurnStart();
    if (!roadmaps)
        return;
    const RoadmapChangeSummary summary = RoadmapChangeSummary::compare(roadmaps->snapshot.items, roadmaps->current.items);
    // A turn that left the tickets as they were adds nothing to the transcript.
    if (!summary.isEmpty())
        RoadmapTranscript::shared().recordChange(m_threadID, {date, summary});
}

} // namespace vosk
