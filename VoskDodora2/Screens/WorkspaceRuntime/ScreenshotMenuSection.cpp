/*
 * Wraps the browser page's and the simulator's screenshot sections as fillers for the composer's
 * attachment menu. Each filler keeps its own copy of the actions and asks canAttach anew on every
 * run.
 */
#include "Screens/WorkspaceRuntime/ScreenshotMenuSection.h"

#include "Core/Browser/WebPageSession.h"
#include "Screens/WorkspaceRuntime/BrowserToolbarControls.h"

#include <QMenu>

namespace vosk::ScreenshotMenuSection {
namespace {

// An empty canAttach counts as a no: calling an empty std::function would throw.
bool mayAttach(const Actions& actions)
{
    return actions.canAttach && actions.canAttach();
}

} // namespace

ComposerLeadingControl::MenuContent browserPage(QPointer<WebPageSession> session, Actions actions)
{
    return [session, actions](QMenu& menu) {
        BrowserToolbarControls::addPageMenuSection(menu, session, mayAttach(actions), actions.onScreenshot,
            actions.onAnnotate);
    };
}

ComposerLeadingControl::MenuContent simulatorScreen(Actions actions)
{
    return [actions](QMenu& menu) {
        BrowserToolbarControls::addSimulatorMenuSection(menu, mayAttach(actions), actions.onScreenshot,
            actions.onAnnotate);
    };
}

} // namespace vosk::ScreenshotMenuSection
