#include "Screens/Workspace/WorkspacePieces.h"

#include "Screens/Workspace/WorkspaceBarWiring.h"

namespace vosk {

WorkspacePieces WorkspacePieces::installed()
{
    WorkspacePieces pieces;
    // Each part sets its own pieces here, one line each.
    pieces.accessoryStack = WorkspaceBarWiring::accessoryStack;
    return pieces;
}

} // namespace vosk
