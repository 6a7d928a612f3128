/*
 * Derives the pull tab's flags from one snapshot of the workspace.
 */
#include "Core/WorkspaceRuntime/BrowserPullTabArguments.h"

namespace vosk::BrowserPullTabArguments {

namespace {

bool fullPaneCoversChat(const Inputs& inputs)
{
    if (!inputs.hasProject)
        return false;
    // Files covers the chat at any width, artifacts only at regular width.
    return inputs.pane == WorkspacePane::files || (inputs.pane == WorkspacePane::artifacts && inputs.isRegularWidth);
}

} // namespace

Arguments of(const Inputs& inputs)
{
    Arguments arguments;
    arguments.isAllowed = !fullPaneCoversChat(inputs) && inputs.workspaceWidth > 0 && !inputs.isEndingSession;
    // A presented layer at rest gives true whatever the keyboard does; while the layer moves or is
    // hidden, the keyboard decides.
    arguments.isCovered = inputs.isPresented && !inputs.isMoving ? true : inputs.isKeyboardVisible;
    arguments.isResting = !inputs.isPresented && !inputs.isMoving;
    arguments.canEnd = !inputs.isPageWorthKeeping;
    return arguments;
}

} // namespace vosk::BrowserPullTabArguments
