/*
 * Maps one snapshot of the workspace to what the composer shows. The target surface is settled
 * first, because it decides which annotation flag is read and which page menu is offered.
 */
#include "Core/WorkspaceRuntime/ComposerRuntimeControls.h"

namespace vosk::ComposerRuntimeControls {

bool isBrowserComposerShowing(const Snapshot& s)
{
    const bool isBrowserInFront = s.isBrowserOverlayPresented && !s.showSimulator && s.chatHasBrowserPage
        && !s.isSideBySide;
    return isBrowserInFront && s.isBrowserComposerRevealed;
}

Values values(const Snapshot& s)
{
    const bool browserComposer = isBrowserComposerShowing(s);
    Values out;
    out.targetsBrowser = browserComposer || (s.showsRuntimeColumn && !s.showSimulator);
    out.showsRuntimeButtons = (s.showSimulator && !s.isSideBySide) || browserComposer;
    out.isAnnotationMode = out.targetsBrowser ? s.isBrowserAnnotationMode : s.isSimulatorAnnotationMode;
    out.isControlDisabled = s.isCaptureRunning;
    // A side column without a simulator targets the browser even when the chat has no page;
    // pageMenu then stays none.
    if (out.targetsBrowser && s.chatHasBrowserPage)
        out.pageMenu = PageMenu::browserPage;
    else if (s.showsRuntimeColumn && s.showSimulator)
        out.pageMenu = PageMenu::simulatorScreen;
    return out;
}

} // namespace vosk::ComposerRuntimeControls
