#include "Screens/WorkspaceRuntime/WorkspaceSimulator.h"

#include "Core/ChatSession/ChatViewModel.h"
#include "Core/Simulators/LocalSimulatorSession.h"
#include "Core/Simulators/LocalSimulatorSessions.h"
#include "Core/Simulators/SimulatorManager.h"
#include "Core/Workspace/WorkspaceAnalytics.h"
#include "Core/Workspace/WorkspaceColumns.h"
#include "Core/Workspace/WorkspaceState.h"
#include "Core/WorkspaceRuntime/SimulatorCaptures.h"
#include "Core/WorkspaceRuntime/SimulatorRunStart.h"
#include "Screens/ChatView/ChatScreen.h"
#include "Screens/Workspace/ProjectWorkspaceView.h"
#include "Screens/Workspace/SimulatorAnnotationPainter.h"
#include "Screens/Workspace/WorkspacePieces.h"
#include "Screens/Workspace/WorkspaceRoadmapSurface.h"
#include "Screens/WorkspaceRuntime/SimulatorComposerControls.h"
#include "Screens/WorkspaceRuntime/SimulatorEraseConfirmation.h"
#include "Screens/WorkspaceRuntime/SimulatorPane.h"
#include "Views/Symbols/StandardColor.h"

#include <QApplication>
#include <QPainter>
#include <QTimer>

#include <chrono>

namespace vosk {

namespace {

using namespace std::chrono_literals;

constexpr double flashPeak = 0.82;
constexpr auto flashHold = 110ms;

// The strokes burnt into a copy of the picture, at its size and scale.
QImage strokesDrawnOver(const QImage& picture, const QList<SimulatorAnnotationStroke>& strokes)
{
    if (strokes.isEmpty())
        return picture;
    QImage drawn(picture.size(), QImage::Format_ARGB32_Premultiplied);
    drawn.setDevicePixelRatio(picture.devicePixelRatio());
    drawn.fill(Qt::transparent);
    {
        // The painter lets go of the copy before it is handed on.
        QPainter painter(&drawn);
        painter.drawImage(QPointF(), picture);
        SimulatorAnnotationPainter::paint(painter, strokes, picture.deviceIndependentSize(),
                                          standardColor(StandardColor::red, QApplication::palette()));
    }
    return drawn;
}

// Beside the chat the simulator takes the side column from the others.
std::function<void()> closingOtherColumns(ProjectWorkspaceView& workspace)
{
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

} // namespace

void WorkspaceSimulator::install(WorkspacePieces& pieces)
{
    pieces.runtime.startSimulatorRun = [](ProjectWorkspaceView& workspace,
                                          const SimulatorSessionStore::SimulatorRunTarget& target) {
        of(workspace).runStart().start(target);
    };
    pieces.runtimeContents.simulator = makePane;
    pieces.runtime.simulatorSession = [](const QString& chatID) -> SimulatorSessionControls* {
        return LocalSimulatorSessions::shared().session(chatID);
    };
}

void WorkspaceSimulator::attach(ProjectWorkspaceView& workspace)
{
    of(workspace);
}

QWidget* WorkspaceSimulator::makePane(ProjectWorkspaceView& workspace, QWidget* parent)
{
    of(workspace);
    return new SimulatorPane(workspace.state(), SimulatorPane::Services::application(workspace.state().chatID()), parent);
}

WorkspaceSimulator& WorkspaceSimulator::of(ProjectWorkspaceView& workspace)
{
    if (auto* made = workspace.findChild<WorkspaceSimulator*>(QString(), Qt::FindDirectChildrenOnly))
        return *made;
    return *new WorkspaceSimulator(workspace);
}

WorkspaceSimulator::WorkspaceSimulator(ProjectWorkspaceView& workspace)
    : QObject(&workspace)
    , m_workspace(workspace)
{
    WorkspaceState& state = workspace.state();
    const QString chatID = state.chatID();
    m_runStart = new SimulatorRunStart(
        state,
        SimulatorRunStart::Services::application(projectCapture(state.inputs().project), closingOtherColumns(workspace)),
        this);

    SimulatorCaptures::Services captureServices;
    captureServices.sessions = &LocalSimulatorSessions::shared();
    captureServices.manager = &SimulatorSessionStore::manager(chatID);
    captureServices.drawAnnotation = strokesDrawnOver;
    captureServices.startFlash = [this] { startFlash(); };
    m_captures = new SimulatorCaptures(state, *workspace.chatViewModel(), std::move(captureServices), this);

    m_erase = new SimulatorEraseConfirmation(state, LocalSimulatorSessions::shared(), &workspace, this);
    if (ChatScreen* screen = workspace.chatScreen())
        m_composer = new SimulatorComposerControls(state, *screen, *workspace.chatViewModel(), *m_captures, {}, this);
}

// The flash peaks at once and goes after a short hold; the pane draws it.
void WorkspaceSimulator::startFlash()
{
    WorkspaceState& state = m_workspace.state();
    state.setSimulatorScreenshotFlashOpacity(flashPeak);
    QPointer<WorkspaceState> held(&state);
    QTimer::singleShot(flashHold, this, [held] {
        if (held)
            held->setSimulatorScreenshotFlashOpacity(0);
    });
}

} // namespace vosk
