#pragma once

#include "Core/Workspace/KeyboardVisibility.h"
#include "Core/Workspace/ProjectFoldersObserver.h"

#include "Foundation/CancellationToken.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QWindow;

namespace duzudevi {
class ProjectModel;
class ProjectsManager;
} // namespace duzudevi

namespace vosk {

class APIKeysState;
class RunningChats;
class ChatViewModel;
class ProjectBranchState;
class UncommittedChangesState;
class WorkspaceState;

// Keeps a workspace's state in step with the rest of the app while the
// workspace is on screen: the project task (repositories, branch, changes,
// API keys), restarted for a new project folder; the sign-in flags; the
// keyboard; the composer area's height; the integration switches; and the
// refreshes of the branch and the changes after agent work, a finished chat,
// a commit or an activation. Main thread only.
class WorkspaceRefreshes final : public QObject {
    Q_OBJECT

public:
    // The workspace's own stores, which live as long as the refreshes.
    struct Sources {
        duzudevi::ProjectsManager* projects = nullptr;
        RunningChats* sessions = nullptr;
        std::shared_ptr<ChatViewModel> chat;
        ProjectBranchState* branch = nullptr;
        UncommittedChangesState* changes = nullptr;
        APIKeysState* keys = nullptr;
        // Reads the project's integration switches into the state again.
        std::function<void()> refreshIntegrationSwitches;
        // The input method's when none is given.
        std::unique_ptr<KeyboardVisibility> keyboard;
    };

    // The project is the state's; the sources outlive the refreshes, and
    // all but the keyboard are given.
    WorkspaceRefreshes(WorkspaceState& state, Sources sources, QObject* parent = nullptr);
    ~WorkspaceRefreshes() override;

    // The workspace came on screen: reads the sign-in flags and the
    // integration switches, and starts the project task.
    void workspaceAppeared();
    // The chat's project; another folder restarts the project task and reads
    // the integration switches again.
    void setProject(std::shared_ptr<duzudevi::ProjectModel> project);
    // The window that shows the workspace: its activation refreshes the branch.
    void setWindow(QWindow* window);

    // A measured height of the composer area.
    void composerAreaMeasured(double height);
    // The reached and runnable repositories, read again.
    void refreshRepositories();
    // Each starts one refresh and returns at once.
    void refreshBranch();
    void refreshChanges();
    // The branch first, then the changes: after a commit.
    void refreshBranchThenChanges();
    void refreshKeys();

    // Whether the project task of the current folder is still running.
    bool isProjectTaskRunning() const { return m_projectTaskRunning; }

signals:
    // The project task of the current folder ran to its end.
    void projectTaskFinished();

private:
    // Step by step, each while the refreshes are there and the task is not cancelled.
    static QCoro::Task<> runProjectTask(QPointer<WorkspaceRefreshes> refreshes, duzudevi::CancellationToken cancelled,
                                        std::optional<QString> folder);
    static QCoro::Task<> refreshScopeKeys(QPointer<WorkspaceRefreshes> refreshes);
    void startProjectTask();
    void readIntegrationSwitches();
    void readGitHubSignIn();
    void readVoskSignIn();
    void readKeyboard();
    void runningChatsChanged();
    int projectRunningCount() const;
    std::optional<QString> projectFolder() const;
    std::optional<QString> projectID() const;
    void watchProjectFolders();

    WorkspaceState& m_state;
    std::shared_ptr<duzudevi::ProjectModel> m_project;
    Sources m_sources;
    std::unique_ptr<ProjectFoldersObserver> m_foldersObserver;
    QPointer<QWindow> m_window;
    QMetaObject::Connection m_windowActivation;
    duzudevi::CancellationToken m_projectTask;
    bool m_projectTaskRunning = false;
    bool m_hasAppeared = false;
    int m_runningCount = 0;
};

} // namespace vosk
