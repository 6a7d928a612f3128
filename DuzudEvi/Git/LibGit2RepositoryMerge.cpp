/*
 * Brings another revision into HEAD by one of three routes. merge refuses while an operation is
 * unfinished, resolves the revision, and lets libgit2's analysis choose between doing nothing,
 * fastForward and mergeWithCommit. fastForward updates the files first and moves HEAD after them.
 * mergeWithCommit merges into the index and the files, then either reports the conflicted paths or
 * concludes with a commit. The helpers borrow raw pointers to the commits, whose handles merge
 * holds until they return.
 */
#include "Git/LibGit2RepositoryMerge.h"

#include "Git/GitError.h"
#include "Git/LibGit2Objects.h"
#include "Git/LibGit2Repository.h"
#include "Git/LibGit2RepositoryBranches.h"
#include "Git/LibGit2RepositoryCommit.h"
#include "Git/LibGit2RepositoryRevision.h"
#include "Git/LibGit2RepositoryStatus.h"

namespace duzudevi::LibGit2Repository {

namespace {

void refuseMergeDuringUnfinishedOperation(git_repository* repository)
{
    if (const std::optional<QString> operation = unfinishedOperation(repository))
        throw GitError::refused(QStringLiteral("A ") + *operation
                                + QStringLiteral(" is already in progress. Resolve and commit it, or abort it, first."));
}

AnnotatedCommitHandle annotatedCommit(git_repository* repository, git_commit* commit)
{
    return takeHandle<AnnotatedCommitHandle>("annotated_commit_lookup",
                                             [repository, commit](git_annotated_commit** made) {
                                                 // Looked up by id, so the annotated commit carries
                                                 // no branch name; the text that names the revision
                                                 // travels separately, as the message.
                                                 return git_annotated_commit_lookup(made, repository,
                                                                                    git_commit_id(commit));
                                             });
}

// What git_merge_analysis says of merging the one head. The preference it
// also gives is left unused: configuration neither forbids nor forces a
// fast-forward here.
git_merge_analysis_t analyseMerge(git_repository* repository, const git_annotated_commit* head)
{
    git_merge_analysis_t analysis = GIT_MERGE_ANALYSIS_NONE;
    git_merge_preference_t preference = GIT_MERGE_PREFERENCE_NONE;
    const git_annotated_commit* heads[] = {head};
    check(git_merge_analysis(&analysis, &preference, repository, heads, 1), "merge_analysis");
    return analysis;
}

void moveHeadForFastForward(git_repository* repository, const git_oid* target, const QString& revision)
{
    const GitStatus::Head head = headState(repository);
    // A detached HEAD has no branch to move, so HEAD itself is pointed at the target.
    if (head.kind == GitStatus::Head::Kind::detached) {
        check(git_repository_set_head_detached(repository, target), "repository_set_head_detached");
        return;
    }
    // HEAD refers to this branch by name, so moving the branch moves HEAD with it. An unborn HEAD
    // also comes here, with the name of the branch it is waiting for.
    const QByteArray branchReference = (QStringLiteral("refs/heads/") + head.name).toUtf8();
    const QByteArray reflogMessage = (QStringLiteral("merge ") + revision + QStringLiteral(": Fast-forward")).toUtf8();
    // The 1 forces the write: without it libgit2 would refuse with GIT_EEXISTS when the branch is
    // already there. The same call creates an unborn branch. The returned handle is not needed and
    // is released at once.
    takeHandle<ReferenceHandle>("reference_create", [&](git_reference** made) {
        return git_reference_create(made, repository, branchReference.constData(), target, 1,
                                    reflogMessage.constData());
    });
}

// Merges the one head through the index and working files; a clean result
// is committed at once, a conflicted one is left for the agent.
GitMergeResult mergeWithCommit(git_repository* repository, const git_annotated_commit* head, const QString& message,
                               const CommitIdentity& identity)
{
    git_merge_options mergeOptions;
    check(git_merge_options_init(&mergeOptions, GIT_MERGE_OPTIONS_VERSION), "merge_options_init");
    git_checkout_options checkoutOptions;
    check(git_checkout_options_init(&checkoutOptions, GIT_CHECKOUT_OPTIONS_VERSION), "checkout_options_init");
    // Safe updates that write conflicting files with markers. ALLOW_CONFLICTS
    // alone would be a dry run on our libgit2: the merge commit would then
    // silently drop the other side's changes.
    checkoutOptions.checkout_strategy = GIT_CHECKOUT_SAFE | GIT_CHECKOUT_ALLOW_CONFLICTS;
    const git_annotated_commit* heads[] = {head};
    const int result = git_merge(repository, heads, 1, &mergeOptions, &checkoutOptions);
    // This means that local changes stand in the way, not that the two sides disagree. It is
    // caught before check so that the user gets a refusal that says what to do.
    if (result == GIT_ECONFLICT)
        throw GitError::refused(
            QStringLiteral("The merge would overwrite uncommitted changes. Commit or discard them first."));
    check(result, "merge");

    // git_merge reports success even when the two sides conflict, so the index has to be asked.
    // Without this test a conflicted merge would go on to be committed.
    const IndexHandle index = repositoryIndex(repository);
    if (git_index_has_conflicts(index.get()) == 1)
        return {GitMergeResult::Conflicts{conflictedPaths(index.get())}};
    // git_merge makes no commit, even for a clean result; that is left to this step.
    GitCommitResult concluded = concludeMerge(index.get(), repository, message, identity.name, identity.email);
    return {GitMergeResult::Merged{std::move(concluded.commit), std::move(concluded.stat)}};
}

} // namespace

QString mergeMessage(git_repository* repository, const QString& revision)
{
    QString kind = QStringLiteral("commit");
    // The local branch is tried first, so a name that exists as both kinds counts as a branch.
    // With neither, as for a commit id, the kind stays "commit".
    if (branchExists(repository, revision, GIT_BRANCH_LOCAL))
        kind = QStringLiteral("branch");
    else if (branchExists(repository, revision, GIT_BRANCH_REMOTE))
        kind = QStringLiteral("remote-tracking branch");
    return QStringLiteral("Merge ") + kind + QStringLiteral(" '") + revision + QStringLiteral("'\n");
}

GitMergeResult merge(git_repository* repository, const QString& revision, const QString& message,
                     const CommitIdentity& identity)
{
    // Comes before the analysis, so even a merge that would turn out to be up to date is refused
    // while an operation is unfinished.
    refuseMergeDuringUnfinishedOperation(repository);
    const CommitHandle target = resolveCommit(revision, repository);
    const AnnotatedCommitHandle head = annotatedCommit(repository, target.get());
    const git_merge_analysis_t analysis = analyseMerge(repository, head.get());
    // The analysis is a set of flags, hence & and not ==: libgit2 reports a possible fast-forward
    // together with GIT_MERGE_ANALYSIS_NORMAL, and a comparison for equality would miss it and
    // make a merge commit.
    if ((analysis & GIT_MERGE_ANALYSIS_UP_TO_DATE) != 0)
        return {GitMergeResult::UpToDate{}};
    if ((analysis & (GIT_MERGE_ANALYSIS_FASTFORWARD | GIT_MERGE_ANALYSIS_UNBORN)) != 0)
        return fastForward(repository, target.get(), revision);
    return mergeWithCommit(repository, head.get(), message, identity);
}

GitMergeResult merge(const QString& folder, const QString& revision, const QString& message,
                     const CommitIdentity& identity)
{
    return withRepository(folder, [&](git_repository* repository) {
        return merge(repository, revision, message, identity);
    });
}

GitMergeResult fastForward(git_repository* repository, git_commit* target, const QString& revision)
{
    // Must be read before HEAD moves; afterwards it would be the target itself, and the statistics
    // would compare the target with itself. Null when HEAD is unborn, in which case from is left
    // unset.
    const CommitHandle before = headCommit(repository);
    // The files come before the reference: when the checkout is refused, HEAD still names the old
    // commit and matches the files. In the other order a refusal would leave the branch moved and
    // the old files looking like uncommitted changes.
    checkoutSafely(repository, target,
                   QStringLiteral("Fast-forwarding would overwrite uncommitted changes or untracked files. Commit or "
                                  "discard them first."));
    moveHeadForFastForward(repository, git_commit_id(target), revision);

    GitMergeResult::FastForward moved;
    if (before)
        moved.from = shortObjectIDText(git_commit_id(before.get()));
    moved.to = shortObjectIDText(git_commit_id(target));
    moved.stat = statBetween(repository, before.get(), target);
    return {moved};
}

} // namespace duzudevi::LibGit2Repository
