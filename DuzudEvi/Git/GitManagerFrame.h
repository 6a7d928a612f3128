#pragma once

#include "Git/ProjectFileCoordinator.h"
#include "Git/RepositoryProject.h"
#include "Git/RepositoryQueues.h"

#include <QCoroTask>
#include <QString>

#include <type_traits>

// The frame every git operation runs in: its libgit2 work runs on the
// repository's serial queue, and operations that rewrite the working tree
// hold a claim on their project's files while they wait and run.
namespace duzudevi::GitManager {

// Throws GitError::notARepository unless the folder holds a ".git" entry (a
// folder, or the file of a linked worktree or a submodule).
void requireRepositoryFolder(const QString& repository);

// Where a claim for an operation on the repository goes, and what it claims.
struct ProjectClaim {
    // The project folder, standardized and link-resolved.
    QString project;
    ProjectFileCoordinator::Access access;
};

// The access is used as asked when the repository is its project; in a
// project folder holding several repositories, the repository's folder alone
// is claimed for writing, whatever was asked.
ProjectClaim projectClaim(const ProjectFileCoordinator::Access& access, const QString& repository);

// Holds the project claim while the asynchronous body runs, and gives it back
// however the body ends. A failed wait for the claim is passed on and the
// body does not run.
template<class Body>
std::invoke_result_t<Body&> withProjectClaim(ProjectFileCoordinator::Access access, QString repository, Body body)
{
    ProjectClaim claim = projectClaim(access, repository);
    return ProjectFileCoordinator::shared().withClaim(std::move(claim.access), std::move(claim.project),
                                                      std::move(body));
}

// Runs the synchronous body on the repository's queue and gives back its value
// or error unchanged. A folder without ".git" fails at once with
// GitError::notARepository, before any queue or claim. Coordinated operations
// (those that rewrite the working tree) first wait for a tree claim on their
// project and hold it until the body has run. There is no cancellation: the
// caller always gets the body's real outcome.
template<class Body>
QCoro::Task<std::invoke_result_t<Body&>> perform(QString repository, bool coordinated, Body body)
{
    using Result = std::invoke_result_t<Body&>;
    requireRepositoryFolder(repository);
    if (!coordinated) {
        QCoro::Task<Result> queued = RepositoryQueues::shared().perform(repository, std::move(body));
        co_return co_await std::move(queued);
    }
    auto queueStep = [repository, body = std::move(body)]() mutable {
        return RepositoryQueues::shared().perform(repository, std::move(body));
    };
    QCoro::Task<Result> claimed =
        withProjectClaim(ProjectFileCoordinator::Access::tree(), repository, std::move(queueStep));
    co_return co_await std::move(claimed);
}

} // namespace duzudevi::GitManager
