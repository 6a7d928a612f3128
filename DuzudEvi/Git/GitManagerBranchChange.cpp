/*
 * Makes and switches branches while keeping uncommitted changes with the branch they were made on.
 * Changes are saved under the branch's name when it is left, and looked up by that name when it is
 * entered again. Each public function does all its steps inside one withRepository call, on the
 * same open repository.
 */
#include "Git/GitManagerBodies.h"

#include "Git/LibGit2Error.h"
#include "Git/LibGit2Repository.h"
#include "Git/LibGit2RepositoryBranches.h"
#include "Git/LibGit2RepositoryLeftChanges.h"
#include "Git/LibGit2RepositoryStatus.h"

namespace duzudevi::GitManager {

namespace {

// The branch whose changes were put aside, when any were.
std::optional<QString> leaveChangesOfCurrentBranch(git_repository* repository, const CommitIdentity& identity)
{
    // The status is read before the branch is made, while HEAD still names the branch being left.
    // A detached or unborn HEAD gives no branch name to save under, so nothing is put aside.
    const GitStatus::Head head = LibGit2Repository::status(repository).head;
    if (head.kind != GitStatus::Head::Kind::branch)
        return std::nullopt;
    if (!LibGit2Repository::leaveChanges(repository, head.name, identity))
        return std::nullopt;
    return head.name;
}

// A restore that fails counts as one that conflicted: the entry stays saved.
LibGit2Repository::LeftChangesRestore tryRestoreLeftChanges(git_repository* repository, const QString& branch)
{
    // Only LibGit2Error becomes a conflict; other exceptions pass through to the caller.
    try {
        return LibGit2Repository::restoreLeftChanges(repository, branch);
    } catch (const LibGit2Error&) {
        return LibGit2Repository::LeftChangesRestore::conflicted;
    }
}

} // namespace

void prepareBranchChange(const QString& folder, bool leavingChanges, const QString& name,
                         const std::optional<QString>& startPoint, const CommitIdentity& identity)
{
    LibGit2Repository::withRepository(folder, [&](git_repository* repository) {
        // The name is kept outside the try block so that the handler knows which entry to bring
        // back; it stays empty when nothing was put aside.
        const std::optional<QString> left =
            leavingChanges ? leaveChangesOfCurrentBranch(repository, identity) : std::nullopt;
        try {
            LibGit2Repository::createBranch(repository, name, startPoint);
        } catch (...) {
            // The working folder should look as it did before the attempt;
            // the creation's own error is the one to report.
            if (left)
                tryRestoreLeftChanges(repository, *left);
            throw;
        }
    });
}

QString switchAndRestore(const QString& folder, const QString& name)
{
    return LibGit2Repository::withRepository(folder, [&](git_repository* repository) {
        // The switch comes first: if it throws, no restore is attempted and the saved changes stay
        // as they are.
        const QString message = LibGit2Repository::switchBranch(repository, name);
        // The wording of switchBranch's message decides here: when it starts this way, no restore
        // is tried. A change to that wording has to be matched in this test.
        if (message.startsWith(QStringLiteral("Already on")))
            return message;
        switch (tryRestoreLeftChanges(repository, name)) {
        case LibGit2Repository::LeftChangesRestore::none:
            return message;
        case LibGit2Repository::LeftChangesRestore::restored:
            return message + QStringLiteral(" Restored the uncommitted changes that were left on '") + name
                + QStringLiteral("'.");
        // Leaves the switch for the return below, which reports the changes as still saved rather
        // than throwing, since the branch switch itself succeeded.
        case LibGit2Repository::LeftChangesRestore::conflicted:
            break;
        }
        return message + QStringLiteral(" The uncommitted changes left on '") + name
            + QStringLiteral("' could not be restored because they conflict with files now in the working tree; "
                             "they are still saved.");
    });
}

} // namespace duzudevi::GitManager
