/*
 * Ties a workspace to its simulator: starting runs, taking captures, asking before an erase, and
 * making the pane and the toolbar's picker. install() sets callbacks that hold no workspace; those
 * that act on one reach its WorkspaceSimulator through of(), which finds the object or makes it on
 * first use. The constructor builds the helpers and hands them the workspace's abilities as
 * functions. Local runs go through the run start, remote ones through the chat's manager, and both
 * come to the same column.
 */
#include "Screens/WorkspaceRuntime/WorkspaceSimulator.h"

#include "Core/ChatSession/ChatViewModel.h"
#include "Core/LocalRuns/IOSSimulatorChoice.h"
#include "Core/LocalRuns/LocalRuns.h"
#include "Core/Simulators/LocalSimulatorSession.h"
#include "Core/Simulators/LocalSimulatorSessions.h"
#include "Core/Simulators/SimulatorManager.h"
#include "Core/Workspace/WorkspaceAnalytics.h"
#include "Core/Workspace/WorkspaceColumns.h"
#include "Core/Workspace/WorkspaceState.h"
#include "Core/WorkspaceRuntime/RuntimePresentation.h"
#include "Core/WorkspaceRuntime/SimulatorCaptures.h"
#include "Core/WorkspaceRuntime/SimulatorRunStart.h"
#include "Projects/ProjectsManager.h"
#include "Screens/Workspace/ProjectWorkspaceView.h"
#include "Screens/Workspace/WorkspaceCommands.h"
#include "Screens/Workspace/WorkspacePieces.h"
#include "Screens/Workspace/WorkspaceRoadmapSurface.h"
#include "Screens/WorkspaceRuntime/AnnotatedPicture.h"
#include "Screens/WorkspaceRuntime/CaptureFlashDriver.h"
#include "Screens/WorkspaceRuntime/LocalSimulatorPicker.h"
#include "Screens/WorkspaceRuntime/RuntimeCapturePiece.h"
#include "Screens/WorkspaceRuntime/RuntimeShowHide.h"
#include "Screens/WorkspaceRuntime/SimulatorEraseConfirmation.h"
#include "Screens/WorkspaceRuntime/SimulatorPane.h"
#include "Views/Symbols/StandardColor.h"

#include <QApplication>

namespace vosk {

namespace {

// Beside the chat the simulator takes the side column from the others.
std::function<void()> closingOtherColumns(ProjectWorkspaceView& workspace)
{
    // The returned function may be called after the workspace is gone; the guarded pointer is then
    // null and nothing is closed.
    QPointer<ProjectWorkspaceView> shown(&workspace);
    return [shown] {
        if (!shown)
            return;
        WorkspaceColumns& columns = WorkspaceRoadmapSurface::of(*shown).columns();
        columns.closeChangesColumn();
        columns.closeRoadmapColumn();
        columns.closeLinkedColumn();
    };
}

// The prompt goes as the workspace's own, with its completion.
std::function<void(const QString& prompt)> askingAgent(ProjectWorkspaceView& workspace)
{
    // Held weakly, so a waiting request does not keep the chat alive. Once the chat is gone the
    // prompt is dropped and afterSend is not called.
    std::weak_ptr<ChatViewModel> model = workspace.chatViewModel();
    std::function<void(bool sent, const QString& prompt)> afterSend = WorkspaceCommands::afterSendIn(workspace);
    return [model, afterSend](const QString& prompt) {
        if (const std::shared_ptr<ChatViewModel> chat = model.lock())
            chat->sendPrompt(prompt, {}, PromptOrigin::runRequest, [afterSend, prompt](bool sent) { afterSend(sent, prompt); });
    };
}

} // namespace

void WorkspaceSimulator::install(WorkspacePieces& pieces)
{
    pieces.runtime.startSimulatorRun = [](ProjectWorkspaceView& workspace,
                                          const SimulatorSessionStore::SimulatorRunTarget& target) {
        of(workspace).runStart().start(target);
    };
    pieces.runtime.startRemoteSimulatorRun = [](ProjectWorkspaceView& workspace,
                                                const SimulatorSessionStore::SimulatorRunTarget& target) {
        of(workspace).startRemoteRun(target);
    };
    pieces.runtime.simulatorAppeared = [](ProjectWorkspaceView& workspace) { of(workspace).runStart().appeared(); };
    pieces.runtimeContents.simulator = makePane;
    // The session is looked up anew at each call by chat ID, without going through a workspace.
    pieces.runtime.simulatorSession = [](const QString& chatID) -> SimulatorSessionControls* {
        return LocalSimulatorSessions::shared().session(chatID);
    };
    pieces.runtimeToolbarControls.simulatorPicker = makePicker;
}

// A pick is kept for the repository and runs its app again on that simulator.
QWidget* WorkspaceSimulator::makePicker(ProjectWorkspaceView& workspace, bool)
{
    const std::optional<SimulatorSessionStore::SimulatorRunTarget>& target = workspace.state().simulatorTarget();
    if (!target)
        return nullptr;
    const std::optional<SimulatorPick> current = LocalIOSRuns::choosePick(target->repository, std::nullopt);
    if (!current)
        return nullptr;
    // Made without a parent, so the caller has to take ownership of it.
    auto* picker = new LocalSimulatorPicker(LocalIOSRuns::catalog(), *current, std::nullopt);
    QPointer<ProjectWorkspaceView> shown(&workspace);
    // A copy, because `target` refers into the workspace's state, which may change while the
    // picker is open. A pick then still applies to the repository the picker was made for.
    const SimulatorSessionStore::SimulatorRunTarget picked = *target;
    // With the picker as context, the connection ends when the picker is deleted.
    connect(picker, &LocalSimulatorPicker::picked, picker, [shown, picked](const SimulatorPick& pick) {
        // start() is not handed the pick, so the pick has to be stored before the run starts. It
        // is stored even when the workspace is gone; only the run is left out then.
        LocalIOSRuns::setPick(pick, picked.repository);
        LocalSimulatorSessions::shared().setPick(LocalRuns::runKey(picked.repository), pick);
        if (shown)
            of(*shown).runStart().start(picked);
    });
    return picker;
}

void WorkspaceSimulator::attach(ProjectWorkspaceView& workspace)
{
    // Called for its effect alone: it makes the workspace's object if there is none yet.
    of(workspace);
}

QWidget* WorkspaceSimulator::makePane(ProjectWorkspaceView& workspace, QWidget* parent)
{
    // The pane is not given this object, but the call makes sure that the run start and captures
    // exist by the time a pane does.
    of(workspace);
    return new SimulatorPane(workspace.state(), SimulatorPane::Services::application(workspace.state().chatID()), parent);
}

WorkspaceSimulator& WorkspaceSimulator::of(ProjectWorkspaceView& workspace)
{
    // The workspace's own child list serves as the record, so no separate map needs tidying. The
    // constructor makes the new object a direct child, which is how the next call finds it and why
    // it is deleted with the workspace.
    if (auto* made = workspace.findChild<WorkspaceSimulator*>(QString(), Qt::FindDirectChildrenOnly))
        return *made;
    return *new WorkspaceSimulator(workspace);
}

RuntimeCapturePiece::SimulatorHooks WorkspaceSimulator::captureHooks()
{
    RuntimeCapturePiece::SimulatorHooks hooks;
    hooks.screenshot = [](ProjectWorkspaceView& workspace, bool annotated) {
        return of(workspace).captures().captureScreenshot(annotated);
    };
    hooks.startScreenshot = [](ProjectWorkspaceView& workspace) { of(workspace).captures().startScreenshot(); };
    hooks.toggleAnnotation = [](ProjectWorkspaceView& workspace) { of(workspace).captures().toggleAnnotation(); };
    return hooks;
}

// The three helpers are made with this object as parent, so they live exactly as long as it does
// unless deleted earlier. The accessors dereference them without a check, so each must be set
// before the constructor ends.
WorkspaceSimulator::WorkspaceSimulator(ProjectWorkspaceView& workspace)
    : QObject(&workspace)
    , m_workspace(workspace)
{
    WorkspaceState& state = workspace.state();
    const QString chatID = state.chatID();
    SimulatorRunStart::Services runServices =
        SimulatorRunStart::Services::application(projectCapture(state.inputs().project), closingOtherColumns(workspace));
    runServices.askAgent = askingAgent(workspace);
    runServices.closeColumn = [&workspace](const QString& reason) {
        RuntimeShowHide::presentation(workspace).closeSimulatorColumn(reason);
    };
    // The project is read from the state at each call, so a later change of project is seen here.
    // With no project, scope() gets an empty optional.
    runServices.projectScope = [&workspace] {
        const WorkspaceState& shown = workspace.state();
        return workspace.projects().scope(shown.inputs().project ? std::optional(shown.inputs().project->id()) : std::nullopt);
    };
    m_runStart = new SimulatorRunStart(state, std::move(runServices), this);

    SimulatorCaptures::Services captureServices;
    captureServices.sessions = &LocalSimulatorSessions::shared();
    // Looked up by chat ID, as startRemoteRun() does for the runs it starts.
    captureServices.manager = &SimulatorSessionStore::manager(chatID);
    // The red is taken from the application's palette at each drawing, not once here, so it
    // follows a change of palette.
    captureServices.drawAnnotation = [](const QImage& picture, const QList<SimulatorAnnotationStroke>& strokes) {
        return AnnotatedPicture::drawAnnotation(picture, strokes, standardColor(StandardColor::red, QApplication::palette()));
    };
    captureServices.startFlash = [this] { startFlash(); };
    // The view model is dereferenced here, so the workspace must already have its chat when this
    // object is made, be it by attach() or by an earlier call of of().
    m_captures = new SimulatorCaptures(state, *workspace.chatViewModel(), std::move(captureServices), this);

    m_erase = new SimulatorEraseConfirmation(state, LocalSimulatorSessions::shared(), &workspace, this);
}

// The run starts first, so that the pane the column opens shows it at once.
void WorkspaceSimulator::startRemoteRun(const SimulatorSessionStore::SimulatorRunTarget& target)
{
    SimulatorSessionStore::manager(m_workspace.state().chatID()).start(target);
    // Only the column is asked of the run start; its start() is for local runs, and the manager
    // has already started this one.
    m_runStart->showColumn(target);
}

// The same flash as the page's captures, which the pane draws.
void WorkspaceSimulator::startFlash()
{
    // A workspace without a capture piece gets no flash, and the call does nothing.
    if (RuntimeCaptures* captures = RuntimeCapturePiece::of(m_workspace))
        captures->flash().start();
}

} // namespace vosk
