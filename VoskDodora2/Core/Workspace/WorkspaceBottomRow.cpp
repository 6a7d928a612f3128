/*
 * Picks the row below the bars: the browser's needs isBrowserInFront to hold and a bottom bar to
 * draw, and failing either gives the composer.
 */
#include "Core/Workspace/WorkspaceBottomRow.h"

namespace vosk::WorkspaceBottomRows {

bool isBrowserInFront(const Inputs& inputs)
{
    return inputs.isBrowserOverlayPresented && !inputs.showSimulator && inputs.hasBrowserSession && !inputs.isSideBySide;
}

WorkspaceBottomRow choose(const Inputs& inputs)
{
    return isBrowserInFront(inputs) && inputs.hasBrowserBottomBar ? WorkspaceBottomRow::browser
                                                                  : WorkspaceBottomRow::composer;
}

} // namespace vosk::WorkspaceBottomRows
