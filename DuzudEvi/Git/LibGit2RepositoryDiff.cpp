#include "Git/LibGit2RepositoryDiff.h"

#include "Git/LibGit2Repository.h"
#include "Git/LibGit2RepositoryRevision.h"

namespace duzudevi::LibGit2Repository {

namespace {

constexpr size_t diffStatWidth = 80;

git_diff_options defaultDiffOptions(const git_strarray& pathspec)
{
    git_diff_options options;
    check(git_diff_options_init(&options, GIT_DIFF_OPTIONS_VERSION), "diff_options_init");
    options.pathspec = pathspec;
    return options;
}

DiffStatsHandle diffStats(git_diff* diff)
{
    return takeHandle<DiffStatsHandle>("diff_get_stats", [diff](git_diff_stats** stats) {
        return git_diff_get_stats(stats, diff);
    });
}

DiffHandle diffFromTreeToWorkingFolder(git_repository* repository, git_tree* tree, const git_diff_options& options)
{
    return takeHandle<DiffHandle>("diff_tree_to_workdir_with_index", [repository, tree, &options](git_diff** diff) {
        return git_diff_tree_to_workdir_with_index(diff, repository, tree, &options);
    });
}

// The diff the target compares.
DiffHandle targetDiff(git_repository* repository, const GitDiffTarget& target, const git_diff_options& options)
{
    switch (target.kind) {
    case GitDiffTarget::Kind::unstaged:
        return takeHandle<DiffHandle>("diff_index_to_workdir", [repository, &options](git_diff** diff) {
            return git_diff_index_to_workdir(diff, repository, nullptr, &options);
        });
    case GitDiffTarget::Kind::staged: {
        const TreeHandle tree = headTree(repository);
        return takeHandle<DiffHandle>("diff_tree_to_index", [repository, &tree, &options](git_diff** diff) {
            return git_diff_tree_to_index(diff, repository, tree.get(), nullptr, &options);
        });
    }
    case GitDiffTarget::Kind::revision:
        break;
    }
    const TreeHandle tree = revisionTree(target.revisionText, repository);
    return diffFromTreeToWorkingFolder(repository, tree.get(), options);
}

} // namespace

GitDiff diff(git_repository* repository, const GitDiffTarget& target, const QStringList& paths)
{
    return withCStringArray(paths, [&](git_strarray pathspec) {
        const git_diff_options options = defaultDiffOptions(pathspec);
        const DiffHandle diff = targetDiff(repository, target, options);
        return makeDiff(diff.get(), true);
    });
}

GitDiff diff(const QString& folder, const GitDiffTarget& target, const QStringList& paths)
{
    return withRepository(folder, [&](git_repository* repository) { return diff(repository, target, paths); });
}

TreeHandle commitTree(git_commit* commit)
{
    return takeHandle<TreeHandle>("commit_tree", [commit](git_tree** tree) { return git_commit_tree(tree, commit); });
}

TreeHandle headTree(git_repository* repository)
{
    const CommitHandle commit = headCommit(repository);
    return commit ? commitTree(commit.get()) : nullptr;
}

TreeHandle revisionTree(const QString& revision, git_repository* repository)
{
    const CommitHandle commit = resolveCommit(revision, repository);
    return commitTree(commit.get());
}

GitDiff makeDiff(git_diff* diff, bool withPatch)
{
    check(git_diff_find_similar(diff, nullptr), "diff_find_similar");
    const size_t deltaCount = git_diff_num_deltas(diff);
    if (deltaCount == 0)
        return {};

    GitDiff result;
    {
        const DiffStatsHandle stats = diffStats(diff);
        OwnedBuffer statText;
        check(git_diff_stats_to_buf(statText.get(), stats.get(), GIT_DIFF_STATS_FULL, diffStatWidth),
              "diff_stats_to_buf");
        result.stat = statText.text();
    }
    if (withPatch) {
        OwnedBuffer patchText;
        check(git_diff_to_buf(patchText.get(), diff, GIT_DIFF_FORMAT_PATCH), "diff_to_buf");
        result.patch = patchText.text();
    }
    result.filesChanged = qint64(deltaCount);
    return result;
}

GitChangeSummary changeSummary(git_diff* diff)
{
    const DiffStatsHandle stats = diffStats(diff);
    return {qint64(git_diff_stats_files_changed(stats.get())), qint64(git_diff_stats_insertions(stats.get())),
            qint64(git_diff_stats_deletions(stats.get()))};
}

DiffHandle makeWorkingDiff(git_repository* repository, const git_strarray& pathspec)
{
    git_diff_options options = defaultDiffOptions(pathspec);
    options.flags |= GIT_DIFF_INCLUDE_UNTRACKED | GIT_DIFF_RECURSE_UNTRACKED_DIRS | GIT_DIFF_SHOW_UNTRACKED_CONTENT;
    const TreeHandle tree = headTree(repository);
    DiffHandle diff = diffFromTreeToWorkingFolder(repository, tree.get(), options);
    check(git_diff_find_similar(diff.get(), nullptr), "diff_find_similar");
    return diff;
}

GitChangeSummary workingChangeSummary(const QString& folder)
{
    return withRepository(folder, [](git_repository* repository) {
        return withCStringArray({}, [repository](git_strarray pathspec) {
            return workingDiff(repository, pathspec, [](git_diff* diff) { return changeSummary(diff); });
        });
    });
}

} // namespace duzudevi::LibGit2Repository
