/*
 * Lists branches, looks them up and checks their names. One iterator loop serves both the full
 * listing, which describes and sorts each branch, and the plain list of names. Failures weigh
 * differently: an unreadable name ends the full listing with an error but is skipped in the plain
 * one, while an unreadable tip commit or a missing upstream only leaves those details out.
 */
#include "Git/LibGit2RepositoryBranches.h"

#include "Git/GitError.h"
#include "Git/LibGit2Repository.h"

#include <algorithm>

namespace duzudevi::LibGit2Repository {

namespace {

// Calls the visitor with each branch of the kind and its kind; the visitor
// does not keep the reference.
template<class Visitor>
void forEachBranch(git_repository* repository, git_branch_t kind, Visitor visit)
{
    const BranchIteratorHandle iterator = takeHandle<BranchIteratorHandle>(
        "branch_iterator_new",
        [repository, kind](git_branch_iterator** made) { return git_branch_iterator_new(made, repository, kind); });
    while (true) {
        git_reference* next = nullptr;
        git_branch_t nextKind = GIT_BRANCH_LOCAL;
        const int step = git_branch_next(&next, &nextKind, iterator.get());
        // Owned before the step is judged, so the reference is freed on each turn, also when check
        // or the visitor throws.
        const ReferenceHandle branch(next);
        // The end of the iteration is a non-zero code too, so it must be caught before check would
        // throw on it.
        if (step == GIT_ITEROVER)
            return;
        check(step, next, "branch_next");
        visit(branch.get(), nextKind);
    }
}

// Nothing means the commit could not be read; an empty string means it was read but has no
// summary.
std::optional<QString> branchTipSummary(git_repository* repository, const git_oid* tip)
{
    git_commit* found = nullptr;
    if (git_commit_lookup(&found, repository, tip) != 0 || found == nullptr)
        return std::nullopt;
    const CommitHandle commit(found);
    const char* summary = git_commit_summary(commit.get());
    return summary != nullptr ? QString::fromUtf8(summary) : QString();
}

// Fills the upstream and the distance to it; any failure leaves none and 0, 0.
void addBranchUpstream(git_repository* repository, git_reference* branch, GitBranch& described)
{
    git_reference* found = nullptr;
    // A branch without an upstream lands here as well, which is an ordinary case and no error.
    if (git_branch_upstream(&found, branch) != 0 || found == nullptr)
        return;
    const ReferenceHandle upstream(found);
    const char* shorthand = git_reference_shorthand(upstream.get());
    // The shorthand of "refs/remotes/origin/main" is "origin/main".
    described.upstream = shorthand != nullptr ? QString::fromUtf8(shorthand) : QString();
    const git_oid* localTip = git_reference_target(branch);
    const git_oid* upstreamTip = git_reference_target(upstream.get());
    size_t ahead = 0;
    size_t behind = 0;
    // If the branch has 2 commits its upstream lacks and the upstream has 3 the branch lacks,
    // ahead is 2 and behind is 3. The fields are written only when the count succeeds.
    if (localTip != nullptr && upstreamTip != nullptr
        && git_graph_ahead_behind(&ahead, &behind, repository, localTip, upstreamTip) == 0) {
        described.ahead = qint64(ahead);
        described.behind = qint64(behind);
    }
}

GitBranch describeBranch(git_repository* repository, git_reference* branch, git_branch_t kind)
{
    const char* name = nullptr;
    const int result = git_branch_name(&name, branch);
    check(result, name, "branch_name");
    GitBranch described;
    described.name = QString::fromUtf8(name);
    described.isRemote = kind == GIT_BRANCH_REMOTE;
    described.isHead = git_branch_is_head(branch) == 1;
    if (const git_oid* tip = git_reference_target(branch)) {
        described.shortSHA = shortObjectIDText(tip);
        described.summary = branchTipSummary(repository, tip);
    }
    // libgit2 finds upstreams for local branches only, so remote-tracking ones are not asked.
    if (kind == GIT_BRANCH_LOCAL)
        addBranchUpstream(repository, branch, described);
    return described;
}

} // namespace

std::vector<GitBranch> branches(git_repository* repository)
{
    std::vector<GitBranch> listed;
    forEachBranch(repository, GIT_BRANCH_ALL, [&](git_reference* branch, git_branch_t kind) {
        // A remote's HEAD is a symbolic reference, not a branch of its own.
        if (git_reference_type(branch) != GIT_REFERENCE_SYMBOLIC)
            listed.push_back(describeBranch(repository, branch, kind));
    });
    // By name in code-point order (which UTF-8 bytes keep), locals first.
    std::sort(listed.begin(), listed.end(), [](const GitBranch& left, const GitBranch& right) {
        // The kind decides before the name: local "b" comes before remote "a".
        if (left.isRemote != right.isRemote)
            return !left.isRemote;
        // QString's own order compares UTF-16 units, which puts U+1F600 (first unit D83D) before
        // U+FF5E. In UTF-8 they begin with F0 and EF, so U+FF5E comes first, as its code point
        // demands.
        return left.name.toUtf8() < right.name.toUtf8();
    });
    return listed;
}

std::vector<GitBranch> branches(const QString& folder)
{
    return withRepositoryToRead(folder, [](git_repository* repository) { return branches(repository); });
}

ReferenceHandle lookupBranch(git_repository* repository, const QString& name, git_branch_t kind)
{
    git_reference* found = nullptr;
    const int result = git_branch_lookup(&found, repository, name.toUtf8().constData(), kind);
    ReferenceHandle branch(found);
    // Only "not found" becomes an empty handle. An invalid name has an error code of its own and
    // throws in the check below, so callers that need a refusal validate first.
    if (result == GIT_ENOTFOUND)
        return nullptr;
    check(result, found, "branch_lookup");
    return branch;
}

bool branchExists(git_repository* repository, const QString& name, git_branch_t kind)
{
    git_reference* found = nullptr;
    const int result = git_branch_lookup(&found, repository, name.toUtf8().constData(), kind);
    const ReferenceHandle branch(found);
    // Unlike lookupBranch, this folds each error code into false, so false does not prove that the
    // name is free or even valid.
    return result == 0 && branch;
}

QStringList branchNames(git_repository* repository, git_branch_t kind)
{
    QStringList names;
    forEachBranch(repository, kind, [&names](git_reference* branch, git_branch_t) {
        const char* name = nullptr;
        // A name that cannot be read is left out without a sign, so the list may be shorter than
        // the number of references visited.
        if (git_branch_name(&name, branch) == 0 && name != nullptr)
            names.append(QString::fromUtf8(name));
    });
    return names;
}

void validateBranchName(const QString& name)
{
    // Name checks need no repository, so nothing else may have started the library yet.
    startLibGit2();
    int valid = 0;
    // Two outcomes are kept apart: a check that could not run throws a libgit2 error, while a name
    // such as "a..b" runs through, leaves valid at 0 and is refused below.
    check(git_branch_name_is_valid(&valid, name.toUtf8().constData()), "branch_name_is_valid");
    if (valid != 1)
        throw GitError::refused(u'\'' + name + QStringLiteral("' is not a valid branch name."));
}

} // namespace duzudevi::LibGit2Repository
