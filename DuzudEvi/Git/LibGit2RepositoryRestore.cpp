#include "Git/LibGit2RepositoryRestore.h"

#include "Git/GitError.h"
#include "Git/LibGit2Repository.h"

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

} // namespace

void restore(git_repository* repository, const QStringList& paths)
{
    const CommitHandle head = headCommit(repository);
    if (!head)
        throw GitError::noCommits();
    if (paths.isEmpty())
        check(git_reset(repository, asObject(head.get()), GIT_RESET_HARD, nullptr), "reset");
    else
        restorePaths(repository, head.get(), paths);
}

void restore(const QString& folder, const QStringList& paths)
{
    withRepository(folder, [&paths](git_repository* repository) { restore(repository, paths); });
}

} // namespace duzudevi::LibGit2Repository
