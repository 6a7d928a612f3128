#include "Core/Workspace/AfterWorkspaceSend.h"

namespace vosk::AfterWorkspaceSend {

void handle(bool sent, const QString& prompt, bool isWideLayout, const Steps& steps)
{
    if (!sent) {
        if (steps.insertIntoComposer)
            steps.insertIntoComposer(prompt);
        return;
    }
    // Side by side the chat shows beside the browser already.
    if (!isWideLayout && steps.hideBrowserForTurn)
        steps.hideBrowserForTurn();
}

} // namespace vosk::AfterWorkspaceSend
