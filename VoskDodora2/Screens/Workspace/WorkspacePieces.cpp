#include "Screens/Workspace/WorkspacePieces.h"

#include "Screens/Workspace/WorkspaceCommands.h"

namespace vosk {

WorkspacePieces WorkspacePieces::installed()
{
    WorkspacePieces pieces;
    // Each part sets its own pieces here, one line each.
    pieces.commands = [](ProjectWorkspaceView& workspace) { WorkspaceCommands::attach(workspace); };
    return pieces;
}

} // namespace vosk
