/*
 * Shows the commit sheet as a plain widget filling a side column and keeps its lock current. The
 * lock is computed when the sheet's options are built and again when the set of running chats
 * changes. A commit launches refreshAfterCommit() as a task, which works on the workspace's states
 * and not on the column, so it can finish after the column has closed.
 */
#include "Screens/Workspace/WorkspaceChangesColumn.h"

#include "Core/Repositories/ProjectBranchState.h"
#include "Core/Repositories/RepositoryGit.h"
#include "Core/Repositories/UncommittedChangesState.h"
#include "Core/RunningChats/RunningChats.h"
#include "Screens/Repositories/CommitChangesSheet.h"

#include "Foundation/TaskLauncher.h"

#include <QVBoxLayout>

namespace vosk {

namespace {

CommitChangesSheet::Options columnOptions(const WorkspaceChangesColumn::Inputs& inputs)
{
    CommitChangesSheet::Options options;
    options.isLocked = WorkspaceChangesColumn::isLocked(inputs.projectFolder);
    options.onClose = inputs.close;
    // The workspace's states outlive the column, and so does their refresh.
    options.onCommitted = [branches = inputs.branches, changes = QPointer(inputs.changes.get())] {
        duzudevi::launchTask(branches, QStringLiteral("refresh_after_commit"),
                             [branches, changes] { return WorkspaceChangesColumn::refreshAfterCommit(branches, changes); });
    };
    return options;
}

} // namespace

WorkspaceChangesColumn::WorkspaceChangesColumn(Inputs inputs, QWidget* parent)
    : WorkspaceChangesColumn(std::move(inputs), RepositoryGit::gitManager(), parent)
{
}

WorkspaceChangesColumn::WorkspaceChangesColumn(Inputs inputs, std::shared_ptr<RepositoryGit> git, QWidget* parent)
    : QWidget(parent)
    , m_projectFolder(inputs.projectFolder)
    , m_commit(new CommitChangesSheet(inputs.changes, std::move(git), columnOptions(inputs), this))
{
    // The sheet's view, drawn in the column instead of a window of its own.
    m_commit->setWindowFlags(Qt::Widget);
    m_commit->setWindowModality(Qt::NonModal);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_commit);
    connect(&RunningChats::shared(), &RunningChats::runningChatIDsChanged, this, &WorkspaceChangesColumn::updateLock);
}

bool WorkspaceChangesColumn::isLocked(const std::optional<QString>& projectFolder)
{
    // Without a project folder the answer is false before the running chats are asked.
    return projectFolder && RunningChats::shared().runningChatReaches(projectFolder, std::nullopt);
}

// The pointers are taken by value so that the coroutine frame holds them across its suspensions.
QCoro::Task<> WorkspaceChangesColumn::refreshAfterCommit(QPointer<ProjectBranchState> branches,
                                                         QPointer<UncommittedChangesState> changes)
{
    if (branches)
        co_await branches->refresh();
    // Tested after the first await, not together with branches, because the store can be destroyed
    // while that refresh is suspended.
    if (changes)
        co_await changes->refresh();
}

void WorkspaceChangesColumn::updateLock()
{
    m_commit->setLocked(isLocked(m_projectFolder));
}

} // namespace vosk
