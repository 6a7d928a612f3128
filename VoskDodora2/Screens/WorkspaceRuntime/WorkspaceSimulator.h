#pragma once

#include "Core/Simulators/SimulatorSessionStore.h"
#include "Screens/WorkspaceRuntime/RuntimeCapturePiece.h"

#include <QObject>

class QWidget;

namespace vosk {

class ProjectWorkspaceView;
class SimulatorCaptures;
class SimulatorEraseConfirmation;
class SimulatorRunStart;
struct WorkspacePieces;

// One workspace's simulator: its iOS run start, its captures of the
// simulator's screen, the erase question, and the pane the runtime column shows. Made as the workspace is built
// (or by the first use of a workspace built without it), and gone with the
// workspace. Main thread only.
class WorkspaceSimulator final : public QObject {
    Q_OBJECT

public:
    // The runtime's iOS run start, the runtime column's simulator and the
    // chat's attached simulator for the runtime's toolbar.
    static void install(WorkspacePieces& pieces);
    // Joins the built workspace.
    static void attach(ProjectWorkspaceView& workspace);
    // What the composer's runtime controls do to the simulator.
    static RuntimeCapturePiece::SimulatorHooks captureHooks();
    // The simulator pane, for the runtime column and the cover over a narrow chat.
    static QWidget* makePane(ProjectWorkspaceView& workspace, QWidget* parent);
    // The toolbar's menu of the simulator the chat's run uses; none without a run target or a simulator to offer.
    static QWidget* makePicker(ProjectWorkspaceView& workspace, bool inColumn);
    static WorkspaceSimulator& of(ProjectWorkspaceView& workspace);

    explicit WorkspaceSimulator(ProjectWorkspaceView& workspace);

    SimulatorRunStart& runStart() const { return *m_runStart; }
    // The chat's run of the target on a remote simulator, shown in the column.
    void startRemoteRun(const SimulatorSessionStore::SimulatorRunTarget& target);
    SimulatorCaptures& captures() const { return *m_captures; }
    SimulatorEraseConfirmation& eraseConfirmation() const { return *m_erase; }

private:
    void startFlash();

    ProjectWorkspaceView& m_workspace;
    SimulatorRunStart* m_runStart;
    SimulatorCaptures* m_captures;
    SimulatorEraseConfirmation* m_erase;
};

} // namespace vosk
