#include "Git/LibGit2RepositoryRestore.h"

#include "Git/GitError.h"
#include "Git/LibGit2Objects.h"
#include "Git/LibGit2Repository.h"
#include "Git/LibGit2RepositoryDiff.h"
#include "Git/LibGit2RepositoryStatus.h"

namespace duzudevi::LibGit2Repository {

namespace {

const git_object* asObject(const git_commit* commit)
{
    return reinterpret_cast<const git_object*>(commit);
}

void restorePaths(git_repository* repository, const git_commit* head, const QStringList& paths)
{
    withCStringArray(paths, [repository, head](git_strarray pathspec) {
        check(git_reset_default(repository, asObject(head), &pathspec), "reset_default");
        git_checkout_options options;
        check(git_checkout_options_init(&options, GIT_CHECKOUT_OPTIONS_VERSION), "checkout_options_init");
        options.checkout_strategy = GIT_CHECKOUT_FORCE;
        options.paths = pathspec;
        check(git_checkout_head(repository, &options), "checkout_head");
    });
}

// Takes files HEAD does not have out of the index, so that the hard reset
// leaves them on disk as untracked files instead of deleting them: a newly
// added file may exist nowhere else. During a merge or another unfinished
// operation the index is that operation's, and its new files go with it.
void unstageFilesNewToHead(git_repository* repository, git_commit* head)
{
    const TreeHandle tree = commitTree(head);
    const IndexHandle index = repositoryIndex(repository);
    const DiffHandle staged = diffTreeToIndex(repository, tree.get(), index.get());
    for (size_t position = 0; position < git_diff_num_deltas(staged.get()); ++position) {
        const git_diff_delta* delta = git_diff_get_delta(staged.get(), position);
        if (delta->status == GIT_DELTA_ADDED)
            check(git_index_remove_bypath(index.get(), delta->new_file.path), "index_remove_bypath");
    }
    check(git_index_write(index.get()), "index_write");
}

} // namespace

void restore(git_repository* repository, const QStringList& paths)
{
    const CommitHandle head = headCommit(repository);
    if (!head)
        throw GitError::noCommits();
    if (paths.isEmpty()) {
        if (!unfinishedOperation(repository))
            unstageFilesNewToHead(repository, head.get());
        check(git_reset(repository, asObject(head.get()), GIT_RESET_HARD, nullptr), "reset");
    } else {
        restorePaths(repository, head.get(), paths);
    }
}

void restore(const QString& folder, const QStringList& paths)
{
    withRepository(folder, [&paths](git_repository* repository) { restore(repository, paths); });
}

} // namespace duzudevi::LibGit2Repository
