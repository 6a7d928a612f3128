/*
 * Connects the workspace's show and hide pieces to one RuntimePresentation per workspace. The
 * installed functions keep no state: each finds the presentation through presentation(), which
 * makes it on the first call as a child of the workspace. The hooks given to it then lead back to
 * the workspace for sliding the browser layer and waiting out a closing spring.
 */
#include "Screens/WorkspaceRuntime/RuntimeShowHide.h"

#include "Core/Browser/BrowserPlace.h"
#include "Core/Browser/BrowserSessions.h"
#include "Core/Workspace/WorkspaceState.h"
#include "Core/WorkspaceRuntime/RuntimePresentation.h"
#include "Screens/Workspace/ProjectWorkspaceView.h"
#include "Screens/Workspace/WorkspacePieces.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

#include <chrono>

namespace vosk::RuntimeShowHide {

namespace {

// The closing spring is logically complete after its response.
constexpr std::chrono::milliseconds closingAnimation{300};

RuntimePresentation::Hooks hooksFor(ProjectWorkspaceView& workspace)
{
    RuntimePresentation::Hooks hooks;
    hooks.endTextEditing = [] {
        if (QWidget* focused = QApplication::focusWidget())
            focused->clearFocus();
    };
    // Read once, when the presentation is made, so the slide piece has to be in place before the
    // first call of presentation(). Without it the hook stays empty.
    if (const auto& slide = workspace.pieces().runtime.slideBrowserLayer) {
        QPointer<ProjectWorkspaceView> owner(&workspace);
        // The piece is captured as a copy and the workspace through a QPointer. Once the workspace
        // has gone the hook does nothing, and settled is not called.
        hooks.slideBrowserLayer = [owner, slide](bool presented, double velocity, std::function<void()> settled) {
            if (owner)
                slide(*owner, presented, velocity, std::move(settled));
        };
    }
    hooks.afterClosingAnimation = [owner = QPointer<ProjectWorkspaceView>(&workspace)](std::function<void()> done) {
        if (owner)
            afterClosingAnimation(*owner, std::move(done));
    };
    return hooks;
}

} // namespace

RuntimePresentation& presentation(ProjectWorkspaceView& workspace)
{
    // The parent link doubles as the cache: a direct child of this type is the presentation made
    // earlier, and its parent deletes it.
    if (auto* made = workspace.findChild<RuntimePresentation*>(QString(), Qt::FindDirectChildrenOnly))
        return *made;
    WorkspaceState& state = workspace.state();
    return *new RuntimePresentation(state, RuntimePresentation::Services::application(state, workspace.chatViewModel()),
                                    hooksFor(workspace), &workspace);
}

// What waits goes with the workspace.
void afterClosingAnimation(ProjectWorkspaceView& workspace, std::function<void()> done)
{
    // The workspace is the timer's context object, so Qt drops the call if the workspace is
    // destroyed within the 300 ms.
    QTimer::singleShot(closingAnimation, &workspace, std::move(done));
}

void install(WorkspacePieces& pieces)
{
    pieces.runtime.setBrowserPresented = [](ProjectWorkspaceView& workspace, bool presented, const QString& reason) {
        presentation(workspace).setBrowserPresented(presented, reason);
    };
    pieces.runtime.hideSimulator = [](ProjectWorkspaceView& workspace) { presentation(workspace).hideSimulator(); };
    pieces.runtime.closeSimulatorColumn = [](ProjectWorkspaceView& workspace, const QString& reason) {
        presentation(workspace).closeSimulatorColumn(reason);
    };
    pieces.runtime.showBrowser = [](ProjectWorkspaceView& workspace) {
        // The browser is presented just when open() succeeds for the workspace's chat; otherwise
        // the presentation is left as it is.
        if (BrowserPlace::open(BrowserSessions::shared(), workspace.state().chatID()))
            presentation(workspace).setBrowserPresented(true, QStringLiteral("opened"));
    };
}

} // namespace vosk::RuntimeShowHide
