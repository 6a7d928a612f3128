/*
 * Gathers the workspace's pieces into one value: single pieces are assigned directly, then the
 * column and the runtime install theirs into the same object. Nothing is attached here; the stored
 * functions do that when called with a workspace.
 */
#include "Screens/WorkspaceRuntime/InstalledWorkspacePieces.h"

#include "Core/Workspace/WorkspaceIntegrationSwitches.h"

#include "Screens/Workspace/ProjectWorkspaceView.h"
#include "Screens/Workspace/WorkspaceAttachmentMenu.h"
#include "Screens/Workspace/WorkspaceBarWiring.h"
#include "Screens/Workspace/WorkspaceColumnPieces.h"
#include "Screens/Workspace/WorkspaceCommands.h"
#include "Screens/Workspace/WorkspaceNotifications.h"
#include "Screens/Workspace/WorkspaceSheets.h"
#include "Screens/WorkspaceRuntime/WorkspaceRuntime.h"

namespace vosk {

WorkspacePieces InstalledWorkspacePieces::all()
{
    WorkspacePieces pieces;
    // Each part sets its own pieces here, one line each.
    pieces.accessoryStack = WorkspaceBarWiring::accessoryStack;
    pieces.sheets = [](ProjectWorkspaceView& workspace) { WorkspaceSheets::attach(workspace); };
    pieces.notifications = [](ProjectWorkspaceView& workspace) {
        // The callback loads the integration switches into the state of the workspace it is given,
        // so it captures nothing.
        WorkspaceNotifications::attach(workspace, [](ProjectWorkspaceView& shown) {
            WorkspaceIntegrationSwitches::load(shown.state());
        });
    };
    pieces.attachmentMenu = WorkspaceAttachmentMenu::attach;
    pieces.commands = [](ProjectWorkspaceView& workspace) { WorkspaceCommands::attach(workspace); };
    // These run last, so a piece they set replaces one assigned above.
    WorkspaceColumnPieces::install(pieces);
    WorkspaceRuntime::install(pieces);
    return pieces;
}

} // namespace vosk
