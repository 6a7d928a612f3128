/*
 * Publishes the browser page's commands to the window's menu bar while that page is what the
 * workspace presents. State, session and page signals, and the workspace's own Show event, lead to
 * refresh(), which works out the offer anew; Hide and destruction lead to withdraw(). The window
 * and page of the last offer are remembered, so that withdraw() can find it and leave a different
 * page's offer in place.
 */
#include "Screens/WorkspaceRuntime/RuntimeBrowserCommands.h"

#include "Core/Browser/BrowserSessions.h"
#include "Core/Browser/WebPageSession.h"
#include "Core/Workspace/WorkspaceState.h"
#include "Screens/HostWindow/HostWindow.h"
#include "Screens/HostWindow/WindowMenuCommands.h"
#include "Screens/Workspace/ProjectWorkspaceView.h"

#include <QEvent>

namespace vosk {

namespace {

WindowMenuCommands* menuBarOf(const QWidget* widget)
{
    const HostWindow* host = widget ? HostWindow::holding(widget) : nullptr;
    return host ? host->menuCommands() : nullptr;
}

} // namespace

void RuntimeBrowserCommands::attach(ProjectWorkspaceView& workspace)
{
    // The object needs no other owner: its constructor makes the workspace its parent.
    new RuntimeBrowserCommands(workspace);
}

RuntimeBrowserCommands::RuntimeBrowserCommands(ProjectWorkspaceView& workspace)
    : QObject(&workspace)
    , m_workspace(workspace)
{
    m_workspace.installEventFilter(this);
    connect(&m_workspace.state(), &WorkspaceState::changed, this, &RuntimeBrowserCommands::refresh);
    connect(&BrowserSessions::shared(), &BrowserSessions::sessionsChanged, this, &RuntimeBrowserCommands::refresh);
    connect(&BrowserSessions::shared(), &BrowserSessions::pageChanged, this, &RuntimeBrowserCommands::refresh);
    refresh();
}

RuntimeBrowserCommands::~RuntimeBrowserCommands()
{
    withdraw();
}

bool RuntimeBrowserCommands::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_workspace && event->type() == QEvent::Show)
        refresh();
    else if (watched == &m_workspace && event->type() == QEvent::Hide)
        withdraw();
    return QObject::eventFilter(watched, event);
}

void RuntimeBrowserCommands::refresh()
{
    const WorkspaceState& state = m_workspace.state();
    WebPageSession* page = BrowserSessions::shared().session(state.chatID());
    const bool offers = page && state.isBrowserOverlayPresented() && !state.showSimulator() && m_workspace.isVisible();
    WindowMenuCommands* menuBar = offers ? menuBarOf(&m_workspace) : nullptr;
    if (!menuBar) {
        withdraw();
        return;
    }
    m_publishedTo = m_workspace.window();
    m_offeredPage = page;
    menuBar->setBrowserCommands(BrowserCommandActions::forSession(*page));
}

void RuntimeBrowserCommands::withdraw()
{
    // Both memories are cleared first, so a second call finds no window and does nothing. The
    // remembered window is used rather than m_workspace, since the destructor may run while the
    // workspace is itself being destroyed.
    WindowMenuCommands* menuBar = menuBarOf(std::exchange(m_publishedTo, nullptr));
    const void* offered = std::exchange(m_offeredPage, nullptr);
    // The offered page is compared by address only and not dereferenced, so it may already be
    // gone.
    if (menuBar && menuBar->browserCommands() && menuBar->browserCommands()->page == offered)
        menuBar->setBrowserCommands(std::nullopt);
}

} // namespace vosk
