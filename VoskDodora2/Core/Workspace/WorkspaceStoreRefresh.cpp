/*
 * Three entry points share one coroutine and pass null for the store they leave out, so the order
 * of branch before changes is written in one place.
 */
#include "Core/Workspace/WorkspaceStoreRefresh.h"

#include "Core/Repositories/ProjectBranchState.h"
#include "Core/Repositories/UncommittedChangesState.h"

#include "Foundation/TaskLauncher.h"

#include <QPointer>

namespace vosk::WorkspaceStoreRefresh {
namespace {

// The pointers come by value, so the coroutine keeps its own copies and does not depend on the
// captures of the lambda that started it. Each QPointer turns null when its store is destroyed,
// and a null store is skipped.
QCoro::Task<> refreshBranchThenChanges(QPointer<ProjectBranchState> branch, QPointer<UncommittedChangesState> changes)
{
    if (branch) {
        QCoro::Task<> refreshingBranch = branch->refresh();
        co_await std::move(refreshingBranch);
    }
    // Tested only after the branch has been awaited, because the changes store may be destroyed
    // during that suspension.
    if (changes) {
        QCoro::Task<> refreshingChanges = changes->refresh();
        co_await std::move(refreshingChanges);
    }
}

} // namespace

void branch(QObject* owner, ProjectBranchState* branch)
{
    duzudevi::launchTask(owner, QStringLiteral("refreshWorkspaceBranch"),
                         [branch = QPointer(branch)] { return refreshBranchThenChanges(branch, nullptr); });
}

void changes(QObject* owner, UncommittedChangesState* changes)
{
    duzudevi::launchTask(owner, QStringLiteral("refreshWorkspaceChanges"),
                         [changes = QPointer(changes)] { return refreshBranchThenChanges(nullptr, changes); });
}

void branchThenChanges(QObject* owner, ProjectBranchState* branch, UncommittedChangesState* changes)
{
    duzudevi::launchTask(owner, QStringLiteral("refreshWorkspaceAfterCommit"),
                         [branch = QPointer(branch), changes = QPointer(changes)] {
                             return refreshBranchThenChanges(branch, changes);
                         });
}

} // namespace vosk::WorkspaceStoreRefresh
