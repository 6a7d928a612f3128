/*
 * Turns the browser's layout flags into a clearance of 0 or tabHeight; the first test wins, even
 * over a pulled tab.
 */
#include "Core/Workspace/BrowserTabClearance.h"

namespace vosk::BrowserTabClearance {

double of(const Inputs& inputs)
{
    if (inputs.isSimulatorFullScreenPresented || inputs.isBrowserClosing)
        return 0;
    if (!inputs.isSideBySide && (inputs.showSimulator || inputs.isBrowserOverlayPresented))
        return tabHeight;
    return inputs.isBrowserPulled || inputs.isDismissDragging ? tabHeight : 0;
}

} // namespace vosk::BrowserTabClearance
