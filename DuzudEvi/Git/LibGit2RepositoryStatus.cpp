/*
 * Builds a GitStatus from the index, the working folder and HEAD. The working folder is first
 * narrowed to the paths whose state is in doubt, and libgit2 then examines just those; when no
 * such list can be had, one full status pass does the whole work. Staged and working changes may
 * therefore come from separate status lists, but they go through the same code that sorts entries
 * into the result. Upstream, ahead and behind counts, head and unfinished operation are added
 * afterwards from the same open repository.
 */
#include "Git/LibGit2RepositoryStatus.h"

#include "Git/IndexTreeId.h"
#include "Git/LibGit2Repository.h"
#include "Git/LibGit2RepositoryDiff.h"
#include "Git/ReusedIndex.h"
#include "Git/WorkingFolderSuspects.h"

#include <array>
#include <string>
#include <utility>

namespace duzudevi::LibGit2Repository {

namespace {

struct StatusBitKind {
    unsigned int bit;
    GitChangeKind kind;
};

// The first bit set decides, in this order.
constexpr std::array<StatusBitKind, 5> stagedKinds{{
    {GIT_STATUS_INDEX_NEW, GitChangeKind::added},
    {GIT_STATUS_INDEX_MODIFIED, GitChangeKind::modified},
    {GIT_STATUS_INDEX_DELETED, GitChangeKind::deleted},
    {GIT_STATUS_INDEX_RENAMED, GitChangeKind::renamed},
    {GIT_STATUS_INDEX_TYPECHANGE, GitChangeKind::typeChanged},
}};

// GIT_STATUS_WT_NEW has no row here, since addStatusEntry puts new working files in the untracked
// list before this table is consulted.
constexpr std::array<StatusBitKind, 4> unstagedKinds{{
    {GIT_STATUS_WT_MODIFIED, GitChangeKind::modified},
    {GIT_STATUS_WT_DELETED, GitChangeKind::deleted},
    {GIT_STATUS_WT_RENAMED, GitChangeKind::renamed},
    {GIT_STATUS_WT_TYPECHANGE, GitChangeKind::typeChanged},
}};

QString statusEntryPath(const char* path)
{
    return path != nullptr ? QString::fromUtf8(path) : QString();
}

QString newPathOf(const git_diff_delta* delta)
{
    return statusEntryPath(delta->new_file.path);
}

// Maps the status bits of one side of an entry to at most one change. With the staged table,
// GIT_STATUS_INDEX_NEW together with GIT_STATUS_INDEX_MODIFIED gives one "added" change, because
// the first row already matches. Bits that belong to the other side match no row and give nothing.
template<size_t count>
std::optional<GitFileChange> fileChangeOf(unsigned int bits, const git_diff_delta* delta,
                                          const std::array<StatusBitKind, count>& kinds)
{
    for (const StatusBitKind& candidate : kinds) {
        if ((bits & candidate.bit) == 0)
            continue;
        GitFileChange change{candidate.kind, newPathOf(delta), std::nullopt};
        if (candidate.kind == GitChangeKind::renamed)
            change.oldPath = statusEntryPath(delta->old_file.path);
        return change;
    }
    return std::nullopt;
}

// Sorts one libgit2 entry into the lists of the status. An entry can land in two of them: a file
// staged and then edited again carries GIT_STATUS_INDEX_MODIFIED and GIT_STATUS_WT_MODIFIED, and
// so adds one staged and one unstaged change. Either delta may be null when that side has no
// difference, hence the tests before each use.
void addStatusEntry(GitStatus& status, const git_status_entry& entry)
{
    const unsigned int bits = entry.status;
    const git_diff_delta* staged = entry.head_to_index;
    const git_diff_delta* working = entry.index_to_workdir;
    if ((bits & GIT_STATUS_CONFLICTED) != 0) {
        // A conflicted entry contributes nothing else.
        if (const git_diff_delta* delta = working != nullptr ? working : staged)
            status.conflicted.append(newPathOf(delta));
        return;
    }
    if (staged != nullptr) {
        if (std::optional<GitFileChange> change = fileChangeOf(bits, staged, stagedKinds))
            status.staged.push_back(std::move(*change));
    }
    if (working != nullptr) {
        if ((bits & GIT_STATUS_WT_NEW) != 0)
            status.untracked.append(newPathOf(working));
        else if (std::optional<GitFileChange> change = fileChangeOf(bits, working, unstagedKinds))
            status.unstaged.push_back(std::move(*change));
    }
}

// Without GIT_STATUS_OPT_RECURSE_UNTRACKED_DIRS an untracked folder stays a single entry instead
// of being listed file by file.
constexpr unsigned int wholeStatusFlags = GIT_STATUS_OPT_INCLUDE_UNTRACKED | GIT_STATUS_OPT_RENAMES_HEAD_TO_INDEX
                                          | GIT_STATUS_OPT_SORT_CASE_SENSITIVELY;

// The options borrow the strings of the path list and do not copy them, so the caller must keep
// them alive until this returns. An empty path list places no restriction on the paths.
StatusListHandle statusList(git_repository* repository, git_status_show_t show, unsigned int flags,
                            const git_strarray& paths)
{
    git_status_options options;
    check(git_status_options_init(&options, GIT_STATUS_OPTIONS_VERSION), "status_options_init");
    options.show = show;
    options.flags = flags;
    options.pathspec = paths;
    return takeHandle<StatusListHandle>("status_list_new", [repository, &options](git_status_list** list) {
        return git_status_list_new(list, repository, &options);
    });
}

void addStatusEntries(GitStatus& status, const StatusListHandle& list)
{
    const size_t count = git_status_list_entrycount(list.get());
    for (size_t index = 0; index < count; ++index) {
        if (const git_status_entry* entry = git_status_byindex(list.get(), index))
            addStatusEntry(status, *entry);
    }
}

// Both read the one index already read, as it was then.
constexpr unsigned int sameIndexFlags = GIT_STATUS_OPT_NO_REFRESH | GIT_STATUS_OPT_SORT_CASE_SENSITIVELY;

// Compares HEAD with the index and leaves the working folder alone, so it can run without waiting
// for the suspects.
StatusListHandle stagedStatusList(git_repository* repository)
{
    return statusList(repository, GIT_STATUS_SHOW_INDEX_ONLY, sameIndexFlags | GIT_STATUS_OPT_RENAMES_HEAD_TO_INDEX, {});
}

// Working changes only where the working folder's stat data leave a doubt.
void addNarrowedWorkingEntries(GitStatus& status, git_repository* repository, std::vector<std::string>& suspects)
{
    // No paths would mean every path.
    if (suspects.empty())
        return;
    // libgit2 wants an array of mutable C strings. These pointers lead into the strings of
    // suspects, which must not be changed or moved before the status list has been built.
    std::vector<char*> paths;
    paths.reserve(suspects.size());
    for (std::string& path : suspects)
        paths.push_back(path.data());
    // With pathspec matching disabled the names are taken literally: a file called "a*.txt"
    // selects itself and not "ab.txt" as well.
    const unsigned int flags =
        sameIndexFlags | GIT_STATUS_OPT_INCLUDE_UNTRACKED | GIT_STATUS_OPT_DISABLE_PATHSPEC_MATCH;
    addStatusEntries(status, statusList(repository, GIT_STATUS_SHOW_WORKDIR_ONLY, flags, {paths.data(), paths.size()}));
}

// Chooses between the narrowed reading and the full one. The index is obtained once and handed to
// both the tree comparison and the search for suspects, so the two judge the same entries.
void addChanges(GitStatus& status, git_repository* repository)
{
    const ReusedIndex index(repository);
    // The staged changes are read while the working files are statted; there
    // are none when HEAD's tree and the index have the same id.
    StatusListHandle staged;
    // Writes its result into staged by reference. The code below reads staged as soon as
    // workingFolderSuspects returns, so the callback must have finished by then.
    const auto readStaged = [&staged, repository, &index] {
        if (!treeMatchesIndex(headTree(repository).get(), index.get()))
            staged = stagedStatusList(repository);
    };
    std::optional<std::vector<std::string>> suspects =
        workingFolderSuspects(repository, index.get(), index.fileWritten(), UntrackedNames::listed, readStaged);
    // No list at all differs from an empty list: the first means the whole folder has to be
    // examined, the second that nothing is in doubt. The full pass covers the staged side too, so
    // a list already in staged is left unused here; adding it as well would report each staged
    // change twice.
    if (!suspects) {
        addStatusEntries(status, statusList(repository, GIT_STATUS_SHOW_INDEX_AND_WORKDIR, wholeStatusFlags, {}));
        return;
    }
    // The handle is still empty when HEAD's tree matched the index, and then there are no staged
    // changes to add.
    if (staged)
        addStatusEntries(status, staged);
    addNarrowedWorkingEntries(status, repository, *suspects);
}

} // namespace

GitStatus status(git_repository* repository)
{
    GitStatus status;
    addChanges(status, repository);
    // A missing upstream is no failure: the name stays empty and both counts 0, while the rest of
    // the status is still filled in.
    UpstreamState upstream = upstreamState(repository);
    status.upstream = std::move(upstream.upstream);
    status.ahead = upstream.ahead;
    status.behind = upstream.behind;
    status.head = headState(repository);
    status.unfinishedOperation = unfinishedOperation(repository);
    return status;
}

GitStatus status(const QString& folder)
{
    return withRepositoryToRead(folder, [](git_repository* repository) { return status(repository); });
}

// Each step that fails ends with an empty state instead of an error. A detached HEAD stops at the
// branch test, and a branch without a configured upstream at the lookup after it.
UpstreamState upstreamState(git_repository* repository)
{
    git_reference* foundHead = nullptr;
    const int headResult = git_repository_head(&foundHead, repository);
    const ReferenceHandle head(foundHead);
    if (headResult != 0 || !head || git_reference_is_branch(head.get()) != 1)
        return {};
    git_reference* foundUpstream = nullptr;
    const int upstreamResult = git_branch_upstream(&foundUpstream, head.get());
    const ReferenceHandle upstream(foundUpstream);
    if (upstreamResult != 0 || !upstream)
        return {};

    const char* shorthand = git_reference_shorthand(upstream.get());
    UpstreamState state{shorthand != nullptr ? QString::fromUtf8(shorthand) : QString(), 0, 0};
    const git_oid* local = git_reference_target(head.get());
    const git_oid* remote = git_reference_target(upstream.get());
    size_t ahead = 0;
    size_t behind = 0;
    // Counting needs both commit ids, and a symbolic reference has no direct target. If an id is
    // missing or the count fails, the upstream's name is still returned with 0 and 0. With two
    // local commits not pushed and one new upstream commit, ahead is 2 and behind is 1.
    if (local != nullptr && remote != nullptr && git_graph_ahead_behind(&ahead, &behind, repository, local, remote) == 0) {
        state.ahead = qint64(ahead);
        state.behind = qint64(behind);
    }
    return state;
}

std::optional<QString> unfinishedOperation(git_repository* repository)
{
    return unfinishedOperationName(git_repository_state(repository));
}

// Several libgit2 states share a name, because the sequence and rebase variants differ only in how
// the operation was started.
std::optional<QString> unfinishedOperationName(int repositoryState)
{
    switch (repositoryState) {
    case GIT_REPOSITORY_STATE_NONE:
        return std::nullopt;
    case GIT_REPOSITORY_STATE_MERGE:
        return QStringLiteral("merge");
    case GIT_REPOSITORY_STATE_REVERT:
    case GIT_REPOSITORY_STATE_REVERT_SEQUENCE:
        return QStringLiteral("revert");
    case GIT_REPOSITORY_STATE_CHERRYPICK:
    case GIT_REPOSITORY_STATE_CHERRYPICK_SEQUENCE:
        return QStringLiteral("cherry-pick");
    case GIT_REPOSITORY_STATE_BISECT:
        return QStringLiteral("bisect");
    case GIT_REPOSITORY_STATE_REBASE:
    case GIT_REPOSITORY_STATE_REBASE_INTERACTIVE:
    case GIT_REPOSITORY_STATE_REBASE_MERGE:
    // libgit2 cannot tell the two operations apart in this state, so it is reported as a rebase.
    case GIT_REPOSITORY_STATE_APPLY_MAILBOX_OR_REBASE:
        return QStringLiteral("rebase");
    case GIT_REPOSITORY_STATE_APPLY_MAILBOX:
        return QStringLiteral("am");
    // A state without a case of its own still counts as unfinished, so it is not mistaken for a
    // clean repository.
    default:
        return QStringLiteral("git operation");
    }
}

} // namespace duzudevi::LibGit2Repository
