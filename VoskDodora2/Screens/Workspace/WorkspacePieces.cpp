#include "Screens/Workspace/WorkspacePieces.h"

namespace vosk {

WorkspacePieces WorkspacePieces::installed()
{
    WorkspacePieces pieces;
    // Each part sets its own pieces here, one line each.
    return pieces;
}

} // namespace vosk
