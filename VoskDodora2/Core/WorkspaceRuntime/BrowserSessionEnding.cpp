/*
 * Decides from plain values whether the chat's page may be ended and whether its end is animated.
 * isWorthKeeping judges the page; dropEndsSession and ending take that verdict as an input and do
 * not work it out again.
 */
#include "Core/WorkspaceRuntime/BrowserSessionEnding.h"

namespace vosk::BrowserSessionEnding {

bool isWorthKeeping(const Page& page, const Running& running)
{
    if (!page.exists)
        return false;
    if (page.isBusy)
        return true;
    if (!page.lastActorID)
        return false;
    // The last actor may be a chat or a run, so its one ID is looked up in both sets.
    return running.runIDs.contains(*page.lastActorID) || running.chatIDs.contains(*page.lastActorID);
}

bool dropEndsSession(const Page& page, bool isWorthKeeping, bool isEndingAlready)
{
    return !isWorthKeeping && page.exists && !page.isBlank && !isEndingAlready;
}

Ending ending(const Inputs& inputs)
{
    if (!dropEndsSession(inputs.page, inputs.isWorthKeeping, inputs.isEndingAlready))
        return Ending::none;
    // Without a project the chat counts as in front whatever the pane says.
    const bool chatInFront = inputs.pane == WorkspacePane::chat || !inputs.hasProject;
    const bool isSeen = inputs.wantsAnimation && !inputs.isSideBySide && chatInFront && inputs.workspaceWidth > 0
        && !inputs.showsSimulator;
    return isSeen ? Ending::animated : Ending::atOnce;
}

} // namespace vosk::BrowserSessionEnding
