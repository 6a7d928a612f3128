/*
 * Feeds a workspace's refreshes with their sources and with the widget events they depend on. The
 * constructor gathers the sources, makes the refreshes and installs this object as event filter on
 * the workspace and, if there is a chat screen, on its input bar. eventFilter() then reports
 * showings and height changes, and passes every event on.
 */
#include "Screens/Workspace/WorkspaceNotifications.h"

#include "Core/RunningChats/RunningChats.h"
#include "Core/Workspace/WorkspaceRefreshes.h"
#include "Screens/ChatView/ChatInputBar.h"
#include "Screens/ChatView/ChatScreen.h"
#include "Screens/Workspace/ProjectWorkspaceView.h"

#include <QEvent>
#include <QWidget>

namespace vosk {

WorkspaceNotifications::WorkspaceNotifications(ProjectWorkspaceView& workspace, IntegrationSwitchesReader readSwitches)
    : QObject(&workspace)
    , m_workspace(workspace)
{
    WorkspaceRefreshes::Sources sources;
    sources.projects = &workspace.projects();
    sources.sessions = &RunningChats::shared();
    sources.chat = workspace.chatViewModel();
    sources.branch = &workspace.branchState();
    sources.changes = &workspace.changesState();
    sources.keys = &workspace.keysState();
    // Without a reader the source stays empty, rather than becoming a function that would call an
    // empty one.
    if (readSwitches)
        sources.refreshIntegrationSwitches = [this, readSwitches] { readSwitches(m_workspace); };
    m_refreshes = new WorkspaceRefreshes(workspace.state(), std::move(sources), this);
    workspace.installEventFilter(this);
    // With no chat screen m_composerArea stays null, which no watched object equals, so no height
    // is ever reported.
    if (ChatScreen* screen = workspace.chatScreen()) {
        m_composerArea = screen->inputBar();
        m_composerArea->installEventFilter(this);
    }
}

WorkspaceNotifications* WorkspaceNotifications::attach(ProjectWorkspaceView& workspace,
                                                       IntegrationSwitchesReader readSwitches)
{
    return new WorkspaceNotifications(workspace, std::move(readSwitches));
}

bool WorkspaceNotifications::eventFilter(QObject* watched, QEvent* event)
{
    // Spontaneous show events come from the window system, as when a minimized window is restored,
    // and do not count as an appearance.
    if (watched == &m_workspace && event->type() == QEvent::Show && !event->spontaneous()) {
        // The window is passed on at each showing, ahead of the appearance, as the workspace may
        // stand in another window by then.
        m_refreshes->setWindow(m_workspace.window()->windowHandle());
        m_refreshes->workspaceAppeared();
    } else if (watched == m_composerArea && event->type() == QEvent::Resize) {
        m_refreshes->composerAreaMeasured(m_composerArea->height());
    }
    return QObject::eventFilter(watched, event);
}

} // namespace vosk
