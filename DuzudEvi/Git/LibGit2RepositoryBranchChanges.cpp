/*
 * Creates, switches to and deletes local branches, keeping the working folder and HEAD in step. A
 * switch tries a local branch first and only then a remote-tracking one, from which it makes a
 * local branch with an upstream. Files are checked out before HEAD moves, so a refused checkout
 * leaves HEAD where it was, and a branch made on the way is deleted again. The variants that take
 * a folder open the repository and pass the handle to those that do the work.
 */
#include "Git/GitError.h"
#include "Git/LibGit2Repository.h"
#include "Git/LibGit2RepositoryBranches.h"
#include "Git/LibGit2RepositoryRevision.h"

namespace duzudevi::LibGit2Repository {

namespace {

// Turns "main" into "refs/heads/main", the full form that git_repository_set_head needs to attach
// HEAD to a branch.
QString localBranchReference(const QString& name)
{
    return QStringLiteral("refs/heads/") + name;
}

CommitHandle peelBranchToCommit(git_reference* branch)
{
    git_object* peeled = nullptr;
    const int result = git_reference_peel(&peeled, branch, GIT_OBJECT_COMMIT);
    // Peeling to GIT_OBJECT_COMMIT gives a commit or fails, so the cast holds. The handle takes
    // the object before the check, which may throw.
    CommitHandle commit(reinterpret_cast<git_commit*>(peeled));
    check(result, peeled, "reference_peel");
    return commit;
}

ReferenceHandle createLocalBranch(git_repository* repository, const QString& name, const git_commit* commit)
{
    return takeHandle<ReferenceHandle>("branch_create", [repository, &name, commit](git_reference** made) {
        // The final 0 means no force: if the name is already taken, the call fails instead of
        // moving the existing branch.
        return git_branch_create(made, repository, name.toUtf8().constData(), commit, 0);
    });
}

// Runs the step that follows a branch's creation; when it fails the branch
// is deleted again, so that a failed attempt leaves no branch behind.
template<class Step>
void finishNewBranchOrDeleteIt(git_reference* branch, Step step)
{
    try {
        step();
    } catch (...) {
        // The result of the deletion is dropped so that the caller gets the error of the step that
        // failed.
        git_branch_delete(branch);
        throw;
    }
}

QString switchToLocalBranch(git_repository* repository, git_reference* branch, const QString& name)
{
    // Only 1 means current; 0 and error codes alike go on to the ordinary switch.
    if (git_branch_is_head(branch) == 1)
        return QStringLiteral("Already on '") + name + QStringLiteral("'.");
    const CommitHandle commit = peelBranchToCommit(branch);
    checkoutAndMoveHead(repository, commit.get(), localBranchReference(name));
    return QStringLiteral("Switched to branch '") + name + QStringLiteral("'.");
}

GitError noSuchBranch(const QString& name)
{
    return GitError::refused(QStringLiteral("No local or remote branch named '") + name + QStringLiteral("'."));
}

// The remote-tracking branches named "<remote>/<name>".
QStringList remoteBranchesNamed(git_repository* repository, const QString& name)
{
    QStringList candidates;
    for (const QString& remoteBranch : branchNames(repository, GIT_BRANCH_REMOTE)) {
        // Splitting at the first slash keeps slashes in branch names: "origin/feature/login" gives
        // "feature/login", which matches a request for that whole name.
        const qsizetype slash = remoteBranch.indexOf(u'/');
        if (slash < 0)
            continue;
        const QString rest = remoteBranch.mid(slash + 1);
        // branchNames also lists symbolic entries such as "origin/HEAD"; without the second test,
        // asking for "HEAD" would find that one.
        if (rest == name && rest != QLatin1StringView("HEAD"))
            candidates.append(remoteBranch);
    }
    return candidates;
}

QString switchToNewTrackingBranch(git_repository* repository, const QString& name, const QString& remoteBranchName)
{
    // Looked up again by its full name, since the listing gave only text; a branch that vanished
    // in between ends in the same refusal as an unknown one.
    const ReferenceHandle remoteBranch = lookupBranch(repository, remoteBranchName, GIT_BRANCH_REMOTE);
    if (!remoteBranch)
        throw noSuchBranch(name);
    const CommitHandle commit = peelBranchToCommit(remoteBranch.get());
    const ReferenceHandle branch = createLocalBranch(repository, name, commit.get());
    // Setting the upstream and checking out share one guard: if either fails, the new local branch
    // goes, and a retry does not meet a leftover of the same name.
    finishNewBranchOrDeleteIt(branch.get(), [&] {
        check(git_branch_set_upstream(branch.get(), remoteBranchName.toUtf8().constData()), "branch_set_upstream");
        checkoutAndMoveHead(repository, commit.get(), localBranchReference(name));
    });
    return QStringLiteral("Switched to a new branch '") + name + QStringLiteral("' tracking '") + remoteBranchName
           + QStringLiteral("'.");
}

// Whether HEAD's commit holds the branch's tip; true when either is missing.
bool currentBranchHoldsTip(git_repository* repository, git_reference* branch)
{
    // A symbolic reference has no direct target, which gives null here.
    const git_oid* tip = git_reference_target(branch);
    if (tip == nullptr)
        return true;
    const CommitHandle head = headCommit(repository);
    if (!head)
        return true;
    const git_oid* headID = git_commit_id(head.get());
    // libgit2 does not count a commit as its own descendant, hence the separate equality test.
    // With history A-B-C and HEAD at C, a tip at B is a descendant match and a tip at C an equal
    // one, while a tip D built on B is not held. A failing graph walk also counts as not held, so
    // deletion then needs force.
    return git_oid_equal(headID, tip) == 1 || git_graph_descendant_of(repository, headID, tip) == 1;
}

} // namespace

void checkoutSafely(git_repository* repository, git_commit* commit, const QString& overwriteRefusal)
{
    git_checkout_options options;
    check(git_checkout_options_init(&options, GIT_CHECKOUT_OPTIONS_VERSION), "checkout_options_init");
    // Named, never numbered: the values differ between libgit2 versions, and
    // on ours 0 is a dry run that changes no file.
    options.checkout_strategy = GIT_CHECKOUT_SAFE;
    const int result = git_checkout_tree(repository, reinterpret_cast<const git_object*>(commit), &options);
    // A conflict is an expected outcome and gets the caller's wording; other failures go through
    // check as libgit2 errors.
    if (result == GIT_ECONFLICT)
        throw GitError::refused(overwriteRefusal);
    check(result, "checkout_tree");
}

void checkoutAndMoveHead(git_repository* repository, git_commit* commit, const QString& referenceName)
{
    // The checkout must come first. It takes HEAD's tree as the baseline for spotting local
    // changes, so with HEAD already moved, the files of the old branch would look like the
    // person's edits.
    checkoutSafely(repository, commit,
                   QStringLiteral("Switching would overwrite uncommitted changes or untracked files. "
                                  "Commit or discard them first."));
    check(git_repository_set_head(repository, referenceName.toUtf8().constData()), "repository_set_head");
}

void createBranch(git_repository* repository, const QString& name, const std::optional<QString>& startRevision)
{
    validateBranchName(name);
    if (lookupBranch(repository, name, GIT_BRANCH_LOCAL))
        throw GitError::refused(QStringLiteral("A branch named '") + name + QStringLiteral("' already exists."));
    // Only an unborn HEAD without a start revision ends here. With one given, the path below
    // resolves it and makes a real branch.
    if (!startRevision && git_repository_head_unborn(repository) == 1) {
        // The branch comes into being with the first commit.
        check(git_repository_set_head(repository, localBranchReference(name).toUtf8().constData()),
              "repository_set_head");
        return;
    }
    const CommitHandle start = resolveCommit(startRevision.value_or(QStringLiteral("HEAD")), repository);
    const ReferenceHandle branch = createLocalBranch(repository, name, start.get());
    finishNewBranchOrDeleteIt(branch.get(),
                              [&] { checkoutAndMoveHead(repository, start.get(), localBranchReference(name)); });
}

void createBranch(const QString& folder, const QString& name, const std::optional<QString>& startRevision)
{
    withRepository(folder, [&](git_repository* repository) { createBranch(repository, name, startRevision); });
}

QString switchBranch(git_repository* repository, const QString& name)
{
    if (const ReferenceHandle local = lookupBranch(repository, name, GIT_BRANCH_LOCAL))
        return switchToLocalBranch(repository, local.get(), name);

    const QStringList candidates = remoteBranchesNamed(repository, name);
    if (candidates.isEmpty())
        throw noSuchBranch(name);
    // With "origin/topic" and "backup/topic", a switch to "topic" has no single source, so it is
    // refused and both are named.
    if (candidates.size() > 1)
        throw GitError::refused(u'\'' + name + QStringLiteral("' exists on more than one remote (")
                                + candidates.join(QStringLiteral(", "))
                                + QStringLiteral("); create the branch from one of them explicitly."));
    return switchToNewTrackingBranch(repository, name, candidates.first());
}

QString switchBranch(const QString& folder, const QString& name)
{
    return withRepository(folder, [&name](git_repository* repository) { return switchBranch(repository, name); });
}

void deleteBranch(git_repository* repository, const QString& name, bool force)
{
    const ReferenceHandle branch = lookupBranch(repository, name, GIT_BRANCH_LOCAL);
    if (!branch)
        throw GitError::refused(QStringLiteral("No local branch named '") + name + QStringLiteral("'."));
    // Tested before force is looked at, so force does not delete the current branch either.
    if (git_branch_is_head(branch.get()) == 1)
        throw GitError::refused(u'\'' + name
                                + QStringLiteral("' is the current branch; switch to another branch before deleting it."));
    // The comparison is with HEAD's commit, not with the branch's upstream: a branch that is fully
    // pushed but not merged here is still refused without force.
    if (!force && !currentBranchHoldsTip(repository, branch.get()))
        throw GitError::refused(u'\'' + name
                                + QStringLiteral("' has commits that are not on the current branch. "
                                                 "Delete it with force only if losing them is intended."));
    check(git_branch_delete(branch.get()), "branch_delete");
}

void deleteBranch(const QString& folder, const QString& name, bool force)
{
    // Deleting a branch changes references and settings but no checked-out file, so the narrower
    // reach is enough.
    withRepository(folder, WriteReach::gitFolder, [&](git_repository* repository) { deleteBranch(repository, name, force); });
}

} // namespace duzudevi::LibGit2Repository
