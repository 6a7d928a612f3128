/*
 * Answers what is in front in steps, each method building on the one before.
 */
#include "Core/WorkspaceRuntime/RuntimeFront.h"

namespace vosk {

bool RuntimeFront::isBrowserInFront() const
{
    return isBrowserOverlayPresented && !showSimulator && hasBrowserSession && !isSideBySide;
}

bool RuntimeFront::isBrowserComposerShowing() const
{
    return isBrowserInFront() && isBrowserComposerRevealed;
}

bool RuntimeFront::composerTargetsBrowser() const
{
    // Side by side, the first half is false and the column alone decides.
    return isBrowserComposerShowing() || (showsRuntimeColumn && !showSimulator);
}

} // namespace vosk
