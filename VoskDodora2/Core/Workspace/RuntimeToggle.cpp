/*
 * Derives the runtime item's next step from what is showing, and its title from that step. With
 * simulator and browser both up, the first use closes the simulator and the next hides the
 * browser.
 */
#include "Core/Workspace/RuntimeToggle.h"

namespace vosk::RuntimeToggle {

Step step(bool showsSimulator, bool isBrowserPresented)
{
    if (showsSimulator)
        return Step::closeSimulator;
    return isBrowserPresented ? Step::hideBrowser : Step::showBrowser;
}

QString title(Step step)
{
    switch (step) {
    case Step::closeSimulator:
        return QStringLiteral("Hide Simulator");
    case Step::hideBrowser:
        return QStringLiteral("Hide Browser");
    // Leaves the switch for the shared return below, so each path yields a title.
    case Step::showBrowser:
        break;
    }
    return QStringLiteral("Show Browser");
}

} // namespace vosk::RuntimeToggle
