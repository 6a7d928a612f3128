/*
 * Fills the workspace's table of pieces with functions that build its side columns and reach its
 * roadmap. Each function gets the workspace when it is called and finds the shared columns and
 * roadmap through WorkspaceRoadmapSurface, so install() itself holds no state. The columns built
 * here close themselves, and open files or chats, by calling back into WorkspaceColumns.
 */
#include "Screens/Workspace/WorkspaceColumnPieces.h"

#include "Core/ChatLookup/ChatLookup.h"
#include "Core/Workspace/WorkspaceColumns.h"
#include "Core/Workspace/WorkspaceRoadmap.h"
#include "Core/Workspace/WorkspaceState.h"
#include "Core/Repositories/ProjectBranchState.h"
#include "Core/Repositories/UncommittedChangesState.h"
#include "Screens/Workspace/ProjectWorkspaceView.h"
#include "Screens/Workspace/WorkspaceChangesColumn.h"
#include "Screens/Workspace/WorkspaceLinkedColumn.h"
#include "Screens/Workspace/WorkspacePieces.h"
#include "Screens/Workspace/WorkspaceRoadmapColumn.h"
#include "Screens/Workspace/WorkspaceRoadmapSurface.h"
#include "Screens/Workspace/WorkspaceRoadmapViews.h"

#include "Projects/ProjectModel.h"

namespace vosk::WorkspaceColumnPieces {

namespace {

// Gives the project's folder, or nothing both for a chat without a project and for a project whose
// path is empty, so callers need not test for an empty string.
std::optional<QString> projectFolderOf(const WorkspaceState& state)
{
    const std::shared_ptr<duzudevi::ProjectModel>& project = state.inputs().project;
    if (!project || project->path().isEmpty())
        return std::nullopt;
    return project->path();
}

// The workspace owns its changes; the column's commit view shares them
// without owning them, and goes before the workspace does.
std::shared_ptr<UncommittedChangesState> sharedChanges(ProjectWorkspaceView& workspace)
{
    // An aliasing pointer with an empty owner has no reference count, so dropping its last copy
    // deletes nothing.
    return std::shared_ptr<UncommittedChangesState>(std::shared_ptr<void>(), &workspace.changesState());
}

QWidget* makeChangesColumn(ProjectWorkspaceView& workspace, QWidget* parent)
{
    // The close callback keeps a reference to the columns, which therefore have to outlive the
    // widget made here.
    WorkspaceColumns& columns = WorkspaceRoadmapSurface::of(workspace).columns();
    return new WorkspaceChangesColumn({sharedChanges(workspace), &workspace.branchState(), projectFolderOf(workspace.state()),
                                       [&columns] { columns.closeChangesColumn(); }},
                                      parent);
}

QWidget* makeRoadmapColumn(ProjectWorkspaceView& workspace, QWidget* parent)
{
    WorkspaceRoadmapSurface& surface = WorkspaceRoadmapSurface::of(workspace);
    WorkspaceColumns& columns = surface.columns();
    WorkspaceState& state = workspace.state();
    // The canvas is built at the item highlighted now, and the same item seeds `revealed` below,
    // so the first unrelated change does not reveal it again.
    ProjectRoadmapView* canvas = WorkspaceRoadmapViews::makeCanvas(surface.roadmap(), state.highlightedRoadmapItemID());
    // The open column comes to each item the roadmap is opened at again.
    QObject::connect(&state, &WorkspaceState::changed, canvas,
                     [canvas, &state, revealed = state.highlightedRoadmapItemID()]() mutable {
                         // The signal comes for other state changes too, so only a different item
                         // counts. Going from A to B reveals B; clearing the highlight reveals
                         // nothing but is remembered, so that B can be revealed again afterwards.
                         if (state.highlightedRoadmapItemID() == revealed)
                             return;
                         revealed = state.highlightedRoadmapItemID();
                         if (revealed)
                             canvas->reveal(*revealed);
                     });
    return new WorkspaceRoadmapColumn(canvas, [&columns] { columns.closeRoadmapColumn(); }, parent);
}

QWidget* makeLinkedColumn(ProjectWorkspaceView& workspace, const ChatLinkedColumn& column, QWidget* parent)
{
    WorkspaceColumns& columns = WorkspaceRoadmapSurface::of(workspace).columns();
    const WorkspaceState& state = workspace.state();
    WorkspaceLinkedColumn::Actions actions{
        [&columns](const ChatFileTarget& target) { columns.openInFiles(target); },
        [&columns](const QString& chatID) { columns.openChatFromColumn(chatID); },
        [&columns] { columns.closeLinkedColumn(); },
    };
    // The linked column learns only whether there is a project, while its chat lookup is scoped by
    // this workspace's chat.
    return WorkspaceLinkedColumn::make(column, state.inputs().project != nullptr, ChatLookup::scope(state.chatID()),
                                       std::move(actions), ArtifactsView::Services::app(), parent);
}

} // namespace

void install(WorkspacePieces& pieces)
{
    pieces.changesColumn = makeChangesColumn;
    pieces.roadmapColumn = makeRoadmapColumn;
    pieces.linkedColumn = makeLinkedColumn;
    // The result of openLinkAsColumn goes back to the caller, which can tell from false that the
    // link was declined.
    pieces.openLinkInColumn = [](ProjectWorkspaceView& workspace, const ChatFileDestination& destination) {
        return WorkspaceRoadmapSurface::of(workspace).columns().openLinkAsColumn(destination);
    };
    pieces.roadmapSurface = [](ProjectWorkspaceView& workspace) { WorkspaceRoadmapSurface::of(workspace); };
    // A start card names its item; a change card opens the whole roadmap.
    pieces.openRoadmap = [](ProjectWorkspaceView& workspace, const std::optional<QString>& itemID) {
        WorkspaceRoadmapSurface::of(workspace).roadmap().openRoadmap(
            itemID, itemID ? QStringLiteral("transcript_start_card") : QStringLiteral("transcript_change_card"));
    };
}

} // namespace vosk::WorkspaceColumnPieces
