/*
 * Copies sign-in, keyboard, repository and integration readings into the workspace's state, and
 * starts reloads of the branch, changes and keys. Signals from the app, chat, window and running
 * chats each lead to the refresh they call for. A cancellable coroutine loads everything for a
 * project folder in order, and starts only once the workspace has appeared. Coroutines hold a
 * guarded pointer, so they end quietly when this object is gone.
 */
#include "Core/Workspace/WorkspaceRefreshes.h"

#include "Core/ApiKeys/APIKeysState.h"
#include "Core/Application/AppNotifications.h"
#include "Core/Backend/VoskAuth.h"
#include "Core/Backend/VoskAuthSignIn.h"
#include "Core/ChatSession/ChatViewModel.h"
#include "Core/Roadmap/ProjectRoadmapModel.h"
#include "Core/Repositories/ProjectBranchState.h"
#include "Core/Repositories/UncommittedChangesState.h"
#include "Core/RunningChats/RunningChats.h"
#include "Core/Workspace/ComposerAreaHeight.h"
#include "Core/Workspace/RunnableRepositories.h"
#include "Core/Workspace/WorkspaceStoreRefresh.h"
#include "Core/Workspace/WorkspaceState.h"

#include "Foundation/TaskLauncher.h"
#include "GitHubAuth/GitHubAuth.h"
#include "Notifications/DuzudEviNotifications.h"
#include "Projects/ProjectModel.h"
#include "Projects/ProjectsManager.h"
#include "Settings/UserDefaults.h"

#include <QGuiApplication>
#include <QWindow>

namespace vosk {
WorkspaceRefreshes::WorkspaceRefreshes(WorkspaceState& state, Sources sources, QObject* parent)
    : QObject(parent)
    , m_state(state)
    , m_project(state.inputs().project)
    , m_sources(std::move(sources))
{
    // The default has to be in place before the connection below, which uses the keyboard without
    // a null check.
    if (!m_sources.keyboard)
        m_sources.keyboard = KeyboardVisibility::ofInputMethod();
    // The baseline for later comparisons: chats already running now are not taken for new starts.
    m_runningCount = projectRunningCount();
    watchProjectFolders();

    auto& library = duzudevi::DuzudEviNotifications::shared();
    connect(&library, &duzudevi::DuzudEviNotifications::gitHubAuthDidChange, this, &WorkspaceRefreshes::readGitHubSignIn);
    auto& app = AppNotifications::shared();
    connect(&app, &AppNotifications::voskAuthDidChange, this, &WorkspaceRefreshes::readVoskSignIn);
    connect(&app, &AppNotifications::runConfigurationStoreDidChange, this, &WorkspaceRefreshes::refreshRepositories);
    connect(&app, &AppNotifications::projectIntegrationSwitchesDidChange, this,
            &WorkspaceRefreshes::readIntegrationSwitches);
    connect(m_sources.keyboard.get(), &KeyboardVisibility::visibleChanged, this, &WorkspaceRefreshes::readKeyboard);
    connect(m_sources.chat.get(), &ChatViewModel::agentRoundChanged, this, &WorkspaceRefreshes::refreshChanges);
    connect(m_sources.branch, &ProjectBranchState::headChanged, this, &WorkspaceRefreshes::refreshChanges);
    connect(m_sources.sessions, &RunningChats::runningChatIDsChanged, this, &WorkspaceRefreshes::runningChatsChanged);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState applicationState) {
        if (applicationState == Qt::ApplicationActive)
            refreshBranch();
    });
}

WorkspaceRefreshes::~WorkspaceRefreshes()
{
    // A task waiting on a load sees this, or the cleared pointer, when it resumes, and touches
    // nothing more.
    m_projectTask.cancel();
}

void WorkspaceRefreshes::workspaceAppeared()
{
    // From here on a change of folder starts a task by itself.
    m_hasAppeared = true;
    readGitHubSignIn();
    readVoskSignIn();
    readKeyboard();
    readIntegrationSwitches();
    startProjectTask();
}

void WorkspaceRefreshes::setProject(std::shared_ptr<duzudevi::ProjectModel> project)
{
    // Both folders are compared before the project is replaced, because projectFolder() reads the
    // current one.
    const std::optional<QString> folder = project ? project->url() : std::nullopt;
    const bool folderChanged = folder != projectFolder();
    m_project = std::move(project);
    watchProjectFolders();
    // Another project's chats: only their later starts and stops count.
    m_runningCount = projectRunningCount();
    // Before the workspace appears nothing is started here: workspaceAppeared() starts the task
    // with whichever project is set by then.
    if (!folderChanged || !m_hasAppeared)
        return;
    readIntegrationSwitches();
    startProjectTask();
}

void WorkspaceRefreshes::setWindow(QWindow* window)
{
    // The former window is let go first, so at most one window drives the refresh. With no earlier
    // connection this does nothing.
    disconnect(m_windowActivation);
    m_window = window;
    if (!window)
        return;
    // Activations of the app's other windows are theirs.
    m_windowActivation = connect(window, &QWindow::activeChanged, this, [this] {
        // The signal comes both when the window gains and when it loses activation; only the gain
        // refreshes.
        if (m_window && m_window->isActive())
            refreshBranch();
    });
}

void WorkspaceRefreshes::composerAreaMeasured(double height)
{
    // No value means the measurement is not to be taken, and the stored height stays.
    if (const std::optional<double> taken = ComposerAreaHeight::taken(m_state.chatInputBarHeight(), height))
        m_state.setChatInputBarHeight(*taken);
}

void WorkspaceRefreshes::readIntegrationSwitches()
{
    if (m_sources.refreshIntegrationSwitches)
        m_sources.refreshIntegrationSwitches();
}

void WorkspaceRefreshes::refreshRepositories()
{
    // The runnable ones are picked from the reached list, so that list is moved into the state
    // only afterwards.
    std::vector<ScopedRepository> reached = RunnableRepositories::reached(m_project, *m_sources.projects);
    m_state.setRunnableRepositories(RunnableRepositories::runnable(reached));
    m_state.setReachedRepositories(std::move(reached));
}

void WorkspaceRefreshes::refreshBranch()
{
    WorkspaceStoreRefresh::branch(this, m_sources.branch);
}

void WorkspaceRefreshes::refreshChanges()
{
    WorkspaceStoreRefresh::changes(this, m_sources.changes);
}

void WorkspaceRefreshes::refreshBranchThenChanges()
{
    WorkspaceStoreRefresh::branchThenChanges(this, m_sources.branch, m_sources.changes);
}

void WorkspaceRefreshes::refreshKeys()
{
    duzudevi::launchTask(this, QStringLiteral("refreshWorkspaceKeys"),
                         [refreshes = QPointer<WorkspaceRefreshes>(this)] { return refreshScopeKeys(refreshes); });
}

void WorkspaceRefreshes::startProjectTask()
{
    // The task of the folder shown before ends at its next step.
    m_projectTask.cancel();
    // A cancelled token stays cancelled, so the new task needs a fresh one or it would end at its
    // first check.
    m_projectTask = duzudevi::CancellationToken();
    // A replaced task returns before it clears this flag, so the flag stays true across restarts
    // until the latest task finishes.
    m_projectTaskRunning = true;
    duzudevi::launchTask(this, QStringLiteral("refreshWorkspaceProject"),
                         [refreshes = QPointer<WorkspaceRefreshes>(this), cancelled = m_projectTask,
                          folder = projectFolder()] { return runProjectTask(refreshes, cancelled, folder); });
}

// Static, with its arguments by value: the coroutine's frame keeps its own copies while it waits,
// even if the object or the launching lambda is gone. After each wait the guard is asked again
// before the pointer is used.
QCoro::Task<> WorkspaceRefreshes::runProjectTask(QPointer<WorkspaceRefreshes> refreshes,
                                                 duzudevi::CancellationToken cancelled, std::optional<QString> folder)
{
    const auto goneOrCancelled = [&refreshes, &cancelled] { return !refreshes || cancelled.isCancelled(); };
    if (goneOrCancelled())
        co_return;
    refreshes->refreshRepositories();
    QCoro::Task<> loadingBranch = refreshes->m_sources.branch->load(folder);
    co_await std::move(loadingBranch);
    if (goneOrCancelled())
        co_return;
    QCoro::Task<> loadingChanges = refreshes->m_sources.changes->load(folder);
    co_await std::move(loadingChanges);
    if (goneOrCancelled())
        co_return;
    QCoro::Task<> refreshingKeys = refreshScopeKeys(refreshes);
    co_await std::move(refreshingKeys);
    if (goneOrCancelled())
        co_return;
    // Reached only by a task that was never cancelled, so the signal speaks for the current
    // folder. The flag is cleared first, so a slot that asks already hears that the task is done.
    refreshes->m_projectTaskRunning = false;
    emit refreshes->projectTaskFinished();
}

QCoro::Task<> WorkspaceRefreshes::refreshScopeKeys(QPointer<WorkspaceRefreshes> refreshes)
{
    if (!refreshes)
        co_return;
    // The project is read when this step begins, so within the project task it is the one set by
    // then, not the one set at launch.
    QCoro::Task<> refreshing
        = refreshes->m_sources.keys->refresh(refreshes->m_sources.projects->scope(refreshes->projectID()));
    co_await std::move(refreshing);
}

void WorkspaceRefreshes::readGitHubSignIn()
{
    m_state.setRequiresGitHubSignIn(duzudevi::GitHubAuth::signInRequested());
    m_state.setGitHubSignInExpired(duzudevi::GitHubAuth::requiresReauthentication());
}

void WorkspaceRefreshes::readVoskSignIn()
{
    m_state.setRequiresVoskSignIn(VoskAuth::isSignInRequested());
}

void WorkspaceRefreshes::readKeyboard()
{
    m_state.setKeyboardVisible(m_sources.keyboard->isVisible());
}

void WorkspaceRefreshes::runningChatsChanged()
{
    const int count = projectRunningCount();
    // The baseline moves on before any early return, so each signal is compared with the one
    // before. From 1 to 2 only the changes are refreshed; from 2 to 1 the branch and the roadmap
    // follow as well.
    const int previous = std::exchange(m_runningCount, count);
    if (count == previous)
        return;
    refreshChanges();
    if (count > previous || !m_project)
        return;
    // A chat of the project stopped: its work may have moved the branch and the roadmap.
    refreshBranch();
    if (const std::optional<QString> folder = projectFolder())
        ProjectRoadmapModel::shared(*folder).reload();
}

int WorkspaceRefreshes::projectRunningCount() const
{
    // Without a project the count is 0, so chats of other projects cause no refresh here.
    if (!m_project || !m_sources.sessions)
        return 0;
    return int(m_sources.sessions->runningChatIDs(m_project->id()).size());
}

std::optional<QString> WorkspaceRefreshes::projectFolder() const
{
    return m_project ? m_project->url() : std::nullopt;
}

std::optional<QString> WorkspaceRefreshes::projectID() const
{
    return m_project ? std::optional<QString>(m_project->id()) : std::nullopt;
}

void WorkspaceRefreshes::watchProjectFolders()
{
    // The old observer goes first, so the former project's folders are no longer followed; without
    // a project none replaces it. The callback can hold a plain this, because the observer is
    // owned here.
    m_foldersObserver.reset();
    if (!m_project)
        return;
    m_foldersObserver = std::make_unique<ProjectFoldersObserver>(m_project, [this] {
        refreshRepositories();
        refreshKeys();
    });
}

} // namespace vosk
