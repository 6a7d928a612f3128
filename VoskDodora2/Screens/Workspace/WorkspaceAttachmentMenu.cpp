/*
 * Joins the composer's attachment menu to a workspace in one pass: it creates the sources and the
 * presenter, hands the presenter's actions and the project section to the chat screen, then keeps
 * the menu button in step with the state. A tap goes to the sources, and the presenter reacts to
 * the workspace state.
 */
#include "Screens/Workspace/WorkspaceAttachmentMenu.h"

#include "Core/Integrations/Calls/IntegrationServices.h"
#include "Core/Workspace/WorkspaceAttachmentSources.h"
#include "Core/Workspace/WorkspaceState.h"
#include "Screens/ChatView/ChatInputBar.h"
#include "Screens/ChatView/ChatScreen.h"
#include "Screens/Workspace/ProjectWorkspaceView.h"
#include "Screens/Workspace/WorkspaceAttachmentPresenter.h"
#include "Screens/Workspace/WorkspaceIntegrationPrompts.h"
#include "Screens/Workspace/WorkspaceProjectMenu.h"

#include <QPointer>

namespace vosk::WorkspaceAttachmentMenu {

namespace {

// The menu's button looks open while a tool's sheet shows.
void followPresentedTool(WorkspaceState& state, ChatScreen& screen)
{
    // With the screen as context, Qt drops the connection when either the state or the screen is
    // destroyed, so the captured references are not used after that. The input bar is looked up at
    // each change because it may be absent.
    QObject::connect(&state, &WorkspaceState::changed, &screen, [&state, &screen] {
        if (ChatInputBar* bar = screen.inputBar())
            bar->setAttachmentMenuExpanded(state.presentedAttachmentTool().has_value());
    });
}

} // namespace

void attach(ProjectWorkspaceView& workspace)
{
    WorkspaceState& state = workspace.state();
    auto* sources = new WorkspaceAttachmentSources(state, *workspace.chatViewModel(), &workspace);
    auto* presenter = new WorkspaceAttachmentPresenter(state, *sources, &workspace);
    ChatScreen* screen = workspace.chatScreen();
    // Without integration services the menu has no project section.
    IntegrationServices* integrations = workspace.integrations();
    screen->setAttachmentMenu(presenter->menuActions(),
                              integrations ? WorkspaceProjectMenu::content(
                                  WorkspaceIntegrationPrompts::candidates(integrations->model(), state),
                                  WorkspaceIntegrationPrompts::choose(workspace))
                                           : WorkspaceProjectMenu::content({}, {}));
    // Asked each time a sheet opens, so it finds the current control; a destroyed screen or a
    // missing input bar gives null.
    presenter->setZoomSource([screen = QPointer<ChatScreen>(screen)]() -> QWidget* {
        return screen && screen->inputBar() ? screen->inputBar()->leadingControl() : nullptr;
    });
    followPresentedTool(state, *screen);
}

} // namespace vosk::WorkspaceAttachmentMenu
