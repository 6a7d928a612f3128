#include "Screens/Workspace/WorkspacePieces.h"

#include "Screens/Workspace/WorkspaceColumnPieces.h"

namespace vosk {

WorkspacePieces WorkspacePieces::installed()
{
    WorkspacePieces pieces;
    // Each part sets its own pieces here, one line each.
    WorkspaceColumnPieces::install(pieces);
    return pieces;
}

} // namespace vosk
