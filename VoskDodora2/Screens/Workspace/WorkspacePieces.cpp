#include "Screens/Workspace/WorkspacePieces.h"

#include "Screens/Workspace/WorkspaceAttachmentMenu.h"

namespace vosk {

WorkspacePieces WorkspacePieces::installed()
{
    WorkspacePieces pieces;
    // Each part sets its own pieces here, one line each.
    pieces.attachmentMenu = WorkspaceAttachmentMenu::attach;
    return pieces;
}

} // namespace vosk
