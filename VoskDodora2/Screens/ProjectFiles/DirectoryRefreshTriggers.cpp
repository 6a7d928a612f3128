/*
 * Turns several signals into two callbacks: reload alone, or reload followed by refreshBranch. The
 * constructor wires the sources to the screen's lifetime, and an event filter on the screen and on
 * its window catches showing and activation. One return to the application can arrive both as an
 * application state and as a window activation, so the callbacks must bear being run repeatedly.
 */
#include "Screens/ProjectFiles/DirectoryRefreshTriggers.h"

#include "Core/Application/AppNotifications.h"
#include "Core/ProjectFiles/ProjectFileLocation.h"
#include "Core/Repositories/ProjectBranchState.h"
#include "Core/RunningChats/RunningChats.h"
#include "Screens/Projects/FolderChangeWatcher.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

namespace vosk {

DirectoryRefreshTriggers::DirectoryRefreshTriggers(QWidget* screen, Folder folder, ProjectBranchState* branchState,
                                                   std::function<void()> reload, std::function<void()> refreshBranch)
    : QObject(screen)
    , m_screen(screen)
    , m_folder(std::move(folder))
    , m_branchState(branchState)
    , m_reload(std::move(reload))
    , m_refreshBranch(std::move(refreshBranch))
{
    // A mark of no size: it only needs to be on screen with the folder.
    auto* watcher = new FolderChangeWatcher(m_folder.directoryURL, m_reload, screen);
    watcher->setGeometry(0, 0, 0, 0);
    watcher->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The starting count is taken before connecting, so that the first change has something to be
    // compared with. It reads m_folder, since the folder argument has been moved from.
    m_runningChats = runningChatCount();
    screen->installEventFilter(this);
    connect(branchState, &ProjectBranchState::headChanged, this, &DirectoryRefreshTriggers::headChanged);
    connect(&RunningChats::shared(), &RunningChats::runningChatIDsChanged, this,
            &DirectoryRefreshTriggers::runningChatsChanged);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            reloadAndRefreshBranch();
    });
    if (ProjectFileLocation::isSame(m_folder.directoryURL, m_folder.rootURL)) {
        // Posted from any thread; heard on the next turn of the GUI thread.
        connect(&AppNotifications::shared(), &AppNotifications::runConfigurationStoreDidChange, this,
                [this] { m_reload(); }, Qt::QueuedConnection);
    }
}

bool DirectoryRefreshTriggers::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_screen && event->type() == QEvent::Show) {
        // The window is looked up at each showing, because the screen may have been put into
        // another one since.
        followWindow();
        m_reload();
    }
    if (watched == m_window && event->type() == QEvent::WindowActivate)
        reloadAndRefreshBranch();
    // The filter only listens: events go on to their receivers.
    return QObject::eventFilter(watched, event);
}

void DirectoryRefreshTriggers::reloadAndRefreshBranch()
{
    m_reload();
    m_refreshBranch();
}

void DirectoryRefreshTriggers::followWindow()
{
    QWidget* window = m_screen->window();
    if (window == m_window)
        return;
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    // A screen that is its own window already has the filter from the constructor.
    if (window != m_screen)
        window->installEventFilter(this);
}

void DirectoryRefreshTriggers::headChanged()
{
    // The first signal only uses up the flag; the second and later ones reload.
    if (!m_sawFirstHead) {
        m_sawFirstHead = true;
        return;
    }
    m_reload();
}

void DirectoryRefreshTriggers::runningChatsChanged()
{
    // Only a fall counts: from 2 to 1 reloads, from 1 to 2 does not. The new count is stored
    // either way, and before the callbacks run, so the next change is compared with the latest
    // value.
    const int count = runningChatCount();
    const bool fell = count < m_runningChats;
    m_runningChats = count;
    if (fell)
        reloadAndRefreshBranch();
}

int DirectoryRefreshTriggers::runningChatCount() const
{
    if (m_folder.projectID.isEmpty())
        return 0;
    return int(RunningChats::shared().runningChatIDs(std::optional<QString>(m_folder.projectID)).size());
}

} // namespace vosk
