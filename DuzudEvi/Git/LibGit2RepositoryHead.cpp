/*
 * Reads where HEAD stands: on a branch, detached at a commit, or on a branch that has no commit
 * yet. headState and headCommit both begin with git_repository_head and take an unborn HEAD as an
 * ordinary answer, not a failure; headCommit answers null for it, which headSHA passes on as
 * nullopt. Ids become text through objectIDText, which shortObjectIDText cuts to seven digits.
 */
#include "Git/LibGit2Error.h"
#include "Git/LibGit2Repository.h"

#include <QLatin1StringView>

namespace duzudevi::LibGit2Repository {

namespace {

bool isUnbornHeadResult(int result)
{
    return result == GIT_EUNBORNBRANCH || result == GIT_ENOTFOUND;
}

// The branch an unborn HEAD refers to, "main" when HEAD cannot be read.
QString unbornBranchName(git_repository* repository)
{
    git_reference* found = nullptr;
    if (git_reference_lookup(&found, repository, "HEAD") != 0 || found == nullptr)
        return QStringLiteral("main");
    const ReferenceHandle head(found);
    const char* target = git_reference_symbolic_target(head.get());
    // "refs/heads/feature/x" gives "feature/x". A target outside refs/heads/ keeps its full name,
    // and a HEAD without a symbolic target gives an empty one.
    QString name = target != nullptr ? QString::fromUtf8(target) : QString();
    const QLatin1StringView branchPrefix("refs/heads/");
    if (name.startsWith(branchPrefix))
        name.remove(0, branchPrefix.size());
    return name;
}

GitStatus::Head stateOfHeadReference(git_repository* repository, git_reference* head)
{
    // Must be asked first: for a detached HEAD libgit2 returns the HEAD reference itself, whose
    // shorthand would pass for a branch called "HEAD".
    if (git_repository_head_detached(repository) == 1) {
        const git_oid* target = git_reference_target(head);
        return GitStatus::Head::detached(target != nullptr ? shortObjectIDText(target) : QStringLiteral("HEAD"));
    }
    const char* shorthand = git_reference_shorthand(head);
    return GitStatus::Head::branch(shorthand != nullptr ? QString::fromUtf8(shorthand) : QString());
}

} // namespace

GitStatus::Head headState(git_repository* repository)
{
    git_reference* found = nullptr;
    const int result = git_repository_head(&found, repository);
    // Takes ownership before the result is looked at, so that the reference is freed on every
    // path.
    const ReferenceHandle head(found);
    if (result == 0 && head)
        return stateOfHeadReference(repository, head.get());
    if (isUnbornHeadResult(result))
        return GitStatus::Head::unborn(unbornBranchName(repository));
    check(result, head.get(), "repository_head");
    return {};
}

CommitHandle headCommit(git_repository* repository)
{
    git_reference* found = nullptr;
    const int result = git_repository_head(&found, repository);
    const ReferenceHandle head(found);
    // Settled before check, so that a repository without commits reads as having no commit instead
    // of failing.
    if (isUnbornHeadResult(result))
        return nullptr;
    check(result, head.get(), "repository_head");

    // The id belongs to the reference, so head must stay alive until the lookup below is done.
    const git_oid* target = git_reference_target(head.get());
    if (target == nullptr)
        return nullptr;
    return takeHandle<CommitHandle>("commit_lookup", [repository, target](git_commit** commit) {
        return git_commit_lookup(commit, repository, target);
    });
}

QString objectIDText(const git_oid* id)
{
    // One char more than the hex digits, for the terminating null.
    char digits[GIT_OID_HEXSZ + 1] = {};
    git_oid_tostr(digits, sizeof digits, id);
    return QString::fromLatin1(digits);
}

QString shortObjectIDText(const git_oid* id)
{
    return objectIDText(id).left(7);
}

std::optional<QString> headSHA(const QString& folder)
{
    return withRepositoryToRead(folder, [](git_repository* repository) -> std::optional<QString> {
        const CommitHandle commit = headCommit(repository);
        if (!commit)
            return std::nullopt;
        return objectIDText(git_commit_id(commit.get()));
    });
}

} // namespace duzudevi::LibGit2Repository
