/*
 * Keeps one sheet in step with the state: each change runs follow, which opens, closes or leaves
 * the sheet by comparing the flag with the guarded pointer.
 */
#include "Screens/Workspace/WorkspaceRoadmapSheetPresenter.h"

#include "Core/Workspace/WorkspaceRoadmap.h"
#include "Core/Workspace/WorkspaceState.h"
#include "Screens/Roadmap/ProjectRoadmapSheet.h"
#include "Screens/Workspace/WorkspaceRoadmapViews.h"

namespace vosk {

WorkspaceRoadmapSheetPresenter::WorkspaceRoadmapSheetPresenter(WorkspaceState& state, WorkspaceRoadmap& roadmap,
                                                               QWidget* screen, QObject* parent)
    : QObject(parent), m_state(state), m_roadmap(roadmap), m_screen(screen)
{
    connect(&m_state, &WorkspaceState::changed, this, &WorkspaceRoadmapSheetPresenter::follow);
    // The state may already ask for the sheet, before any change signal comes.
    follow();
}

void WorkspaceRoadmapSheetPresenter::follow()
{
    const bool asksForSheet = m_state.isRoadmapSheetPresented();
    if (asksForSheet && !m_sheet) {
        m_sheet = ProjectRoadmapSheet::present(m_screen, m_roadmap.model(), m_state.highlightedRoadmapItemID(),
                                               WorkspaceRoadmapViews::canvasActions(m_roadmap));
        // QDialog emits finished for accept and reject alike, so the reject below also ends in
        // roadmapSheetDismissed.
        connect(m_sheet, &QDialog::finished, this, [this] { m_roadmap.roadmapSheetDismissed(); });
    } else if (!asksForSheet && m_sheet) {
        m_sheet->reject();
    }
}

} // namespace vosk
