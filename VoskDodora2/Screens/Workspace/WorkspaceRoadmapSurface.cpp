/*
 * Assembles the roadmap objects of one workspace and wires them back to it through hooks. They are
 * made in order of dependency: the model, the visits, the columns over the visits, the roadmap
 * over all of these, then the sheet presenter. The hooks that call the workspace check a guarded
 * pointer first, so they do nothing once it has gone.
 */
#include "Screens/Workspace/WorkspaceRoadmapSurface.h"

#include "Core/ChatLookup/ChatLookup.h"
#include "Core/DeepLinks/DeepLinkRouter.h"
#include "Core/Roadmap/ProjectRoadmapModel.h"
#include "Core/Repositories/UncommittedChangesState.h"
#include "Core/Workspace/RoadmapRunChoice.h"
#include "Core/Workspace/RoadmapViewings.h"
#include "Core/Workspace/WorkspaceColumns.h"
#include "Core/Workspace/WorkspaceRoadmap.h"
#include "Core/Workspace/WorkspaceState.h"
#include "Screens/Workspace/ProjectWorkspaceView.h"
#include "Screens/Workspace/WorkspaceRoadmapSheetPresenter.h"

#include "Foundation/TaskLauncher.h"
#include "Projects/ProjectModel.h"
#include "Projects/ProjectsManager.h"

#include <QApplication>
#include <QPointer>

namespace vosk {

namespace {

// Without a project, or with an empty path, the inert model stands in, so the caller has a model
// to refer to in either case.
ProjectRoadmapModel& roadmapModelOf(const WorkspaceState& state)
{
    const std::shared_ptr<duzudevi::ProjectModel>& project = state.inputs().project;
    if (!project || project->path().isEmpty())
        return ProjectRoadmapModel::inert();
    return ProjectRoadmapModel::shared(project->path());
}

WorkspaceColumns::Hooks columnHooks(ProjectWorkspaceView& workspace)
{
    QPointer<ProjectWorkspaceView> owner(&workspace);
    WorkspaceColumns::Hooks hooks;
    hooks.runtime.hideSimulator = [owner](const QString&) {
        if (owner)
            owner->hideSimulator();
    };
    hooks.runtime.setBrowserPresented = [owner](bool isPresented, const QString& reason) {
        if (owner)
            owner->setBrowserPresented(isPresented, reason);
    };
    // The changes state is taken once, when the hooks are made; it is both the object the task is
    // launched on and the one refreshed.
    hooks.refreshChanges = [changes = QPointer(&workspace.changesState())] {
        duzudevi::launchTask(changes, QStringLiteral("refresh_uncommitted_changes"), [changes] { return changes->refresh(); });
    };
    // Also false once the workspace has gone, as owner is tested before it is used.
    hooks.projectExists = [owner](const QString& projectID) { return owner && owner->projects().project(projectID); };
    hooks.openChat = [](const QString& chatID, const std::optional<QString>& sceneID) {
        DeepLinkRouter::shared().openChat(chatID, sceneID);
    };
    return hooks;
}

// A repository of a known kind runs as that kind; of none, the person is
// asked which kind it is first.
void runRepository(ProjectWorkspaceView& workspace, const ScopedRepository& repository)
{
    // With no stored type nothing starts here; the request is only set in the state. An iOS app
    // goes to the simulator with the chat's scope, and any other type goes to a web run that
    // carries the type along.
    const std::optional<RepoType> type = RoadmapRunChoice::storedType(repository);
    if (!type)
        workspace.state().setRepoTypeRequest(RepoTypeRequest{repository});
    else if (*type == RepoType::iOSApp)
        workspace.startSimulatorRun({ChatLookup::scope(workspace.state().chatID()), repository});
    else
        workspace.startWebRun({repository, *type});
}

WorkspaceRoadmap::Hooks roadmapHooks(ProjectWorkspaceView& workspace)
{
    QPointer<ProjectWorkspaceView> owner(&workspace);
    WorkspaceRoadmap::Hooks hooks;
    hooks.resignFirstResponder = [] {
        if (QWidget* focused = QApplication::focusWidget())
            focused->clearFocus();
    };
    hooks.runRepository = [owner](const ScopedRepository& repository) {
        if (owner)
            runRepository(*owner, repository);
    };
    return hooks;
}

} // namespace

WorkspaceRoadmapSurface& WorkspaceRoadmapSurface::of(ProjectWorkspaceView& workspace)
{
    // Only direct children count, so a surface deeper in the widget tree is not taken for this
    // workspace's own.
    if (auto* surface = workspace.findChild<WorkspaceRoadmapSurface*>(QString(), Qt::FindDirectChildrenOnly))
        return *surface;
    // The constructor makes the workspace the parent, which then owns the surface and lets the
    // next call find it.
    return *new WorkspaceRoadmapSurface(workspace);
}

// The workspace needs its chat view model by now, since it is dereferenced here. The model is
// picked once and kept for the surface's life. Members are destroyed in reverse order of
// declaration, so the sheet presenter goes before the roadmap it refers to.
WorkspaceRoadmapSurface::WorkspaceRoadmapSurface(ProjectWorkspaceView& workspace)
    : QObject(&workspace)
    , m_workspace(workspace)
    , m_model(&roadmapModelOf(workspace.state()))
{
    WorkspaceState& state = workspace.state();
    const WorkspaceCapture capture = projectCapture(state.inputs().project);
    m_viewings = std::make_unique<RoadmapViewings>(state, *m_model, capture);
    m_columns = std::make_unique<WorkspaceColumns>(state, *m_viewings, columnHooks(workspace));
    m_roadmap = std::make_unique<WorkspaceRoadmap>(state, *workspace.chatViewModel(), *m_model, *m_columns, *m_viewings,
                                                   capture, roadmapHooks(workspace));
    m_sheet = std::make_unique<WorkspaceRoadmapSheetPresenter>(state, *m_roadmap, &workspace);
}

// Defined here because unique_ptr needs the complete types to delete them, and the header only
// declares those.
WorkspaceRoadmapSurface::~WorkspaceRoadmapSurface() = default;

} // namespace vosk
