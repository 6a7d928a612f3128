/*
 * Fills one WorkspacePieces with the runtime pane's parts: install() lets each part set its
 * entries at once, while the work that needs an actual workspace waits in the runtimePane
 * callback.
 */
#include "Screens/WorkspaceRuntime/WorkspaceRuntime.h"

#include "Screens/Workspace/ProjectWorkspaceView.h"
#include "Screens/Workspace/WorkspacePieces.h"
#include "Screens/WorkspaceRuntime/BrowserLayer.h"
#include "Screens/WorkspaceRuntime/BrowserPublishControl.h"
#include "Screens/WorkspaceRuntime/BrowserSiteLiveWatch.h"
#include "Screens/WorkspaceRuntime/BrowserToolbarControls.h"
#include "Screens/WorkspaceRuntime/RuntimeBrowserCommands.h"
#include "Screens/WorkspaceRuntime/RuntimeCapturePiece.h"
#include "Screens/WorkspaceRuntime/RuntimeColumn.h"
#include "Screens/WorkspaceRuntime/RuntimeShowHide.h"
#include "Screens/WorkspaceRuntime/RuntimeToolbar.h"
#include "Screens/WorkspaceRuntime/RuntimeWebRuns.h"
#include "Screens/WorkspaceRuntime/SimulatorCover.h"
#include "Screens/WorkspaceRuntime/WorkspaceSimulator.h"

namespace vosk::WorkspaceRuntime {

void install(WorkspacePieces& pieces)
{
    RuntimeShowHide::install(pieces);
    RuntimeWebRuns::install(pieces);
    RuntimeColumn::install(pieces);
    RuntimeToolbar::install(pieces);
    WorkspaceSimulator::install(pieces);
    // The callback captures nothing and is handed its workspace, so the same pieces can serve more
    // than one. WorkspaceSimulator takes part twice: its install() above sets the entries, and
    // attach() here makes the object that belongs to this workspace.
    pieces.runtimePane = [](ProjectWorkspaceView& workspace) {
        SimulatorCover::attach(workspace);
        RuntimeBrowserCommands::attach(workspace);
        WorkspaceSimulator::attach(workspace);
        BrowserSiteLiveWatch::attach(workspace);
    };
    BrowserLayer::install(pieces);
    BrowserToolbarControls::install(pieces);
    BrowserPublishControl::install(pieces);
    // The hooks look up the workspace's WorkspaceSimulator when they are called, so none has to
    // exist yet.
    RuntimeCapturePiece::install(pieces, WorkspaceSimulator::captureHooks());
}

} // namespace vosk::WorkspaceRuntime
