/*
 * Compares trees, the index and the working folder through libgit2 and turns the outcome into text
 * or totals. A GitDiffTarget goes through targetDiff to makeDiff; where working files are
 * involved, a list of suspects narrows which of them libgit2 has to look at. Totals of uncommitted
 * work go from workingChangeSummary through makeWorkingDiff to changeSummary and take in untracked
 * files, which the first route leaves out. The libgit2 objects are used up inside the callback
 * that lends the repository or the path strings, and plain values come out.
 */
#include "Git/LibGit2RepositoryDiff.h"

#include "Git/DiffStatText.h"
#include "Git/IndexTreeId.h"
#include "Git/LibGit2Repository.h"
#include "Git/LibGit2RepositoryRevision.h"
#include "Git/ReusedIndex.h"
#include "Git/WorkingFolderSuspects.h"

#include <string>
#include <vector>

namespace duzudevi::LibGit2Repository {

namespace {

constexpr size_t diffStatWidth = 80;

// Copies just the pointers of the pathspec. The strings stay the caller's and have to outlive each
// diff call made with these options.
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

DiffHandle diffFromIndexToWorkingFolder(git_repository* repository, git_index* index, const git_diff_options& options)
{
    return takeHandle<DiffHandle>("diff_index_to_workdir", [repository, index, &options](git_diff** diff) {
        return git_diff_index_to_workdir(diff, repository, index, &options);
    });
}

// Stands for "no difference" as a real diff object without deltas, so that makeDiff and
// git_diff_merge can take it like any other.
DiffHandle emptyDiff(git_repository* repository, const git_diff_options& options)
{
    return takeHandle<DiffHandle>("diff_tree_to_tree", [repository, &options](git_diff** diff) {
        return git_diff_tree_to_tree(diff, repository, nullptr, nullptr, &options);
    });
}

// The suspects that the caller's paths take in, as the diff would match them.
std::vector<std::string> suspectsInPaths(std::vector<std::string> suspects, const git_strarray& paths)
{
    // An empty pathspec sets no limit, so the whole list stands.
    if (paths.count == 0)
        return suspects;
    const PathspecHandle pathspec = takeHandle<PathspecHandle>("pathspec_new", [&paths](git_pathspec** made) {
        return git_pathspec_new(made, &paths);
    });
    std::erase_if(suspects, [&pathspec](const std::string& path) {
        return git_pathspec_matches_path(pathspec.get(), GIT_PATHSPEC_DEFAULT, path.c_str()) != 1;
    });
    return suspects;
}

// The index against the working folder as the options ask, looking only at
// the suspects (or everywhere, when there are none to go by).
DiffHandle narrowedIndexToWorkingFolder(git_repository* repository, git_index* index,
                                        std::optional<std::vector<std::string>> suspects,
                                        const git_diff_options& options)
{
    // No list and an empty list mean different things: without a list the whole working folder is
    // compared, while an empty one says that no file needs comparing.
    if (!suspects)
        return diffFromIndexToWorkingFolder(repository, index, options);
    // With the paths {"src"} and the suspects {"src/a.cpp", "doc/b.md"}, "src/a.cpp" alone is left
    // and compared. With the paths {"test"} nothing is left, and the empty diff is returned.
    std::vector<std::string> paths = suspectsInPaths(std::move(*suspects), options.pathspec);
    // No paths would mean every path.
    if (paths.empty())
        return emptyDiff(repository, options);
    // These pointers lead into the strings of paths, so that vector must not change or go away
    // before the diff call has returned.
    std::vector<char*> pathPointers;
    pathPointers.reserve(paths.size());
    for (std::string& path : paths)
        pathPointers.push_back(path.data());
    // Works on a copy, leaving the caller's options alone. The suspects are names of files, not
    // patterns, so matching is turned off: "a[1].txt" then means that very file.
    git_diff_options narrowed = options;
    narrowed.flags |= GIT_DIFF_DISABLE_PATHSPEC_MATCH;
    narrowed.pathspec = {pathPointers.data(), pathPointers.size()};
    return diffFromIndexToWorkingFolder(repository, index, narrowed);
}

// The index against the working folder.
DiffHandle workingFolderDiff(git_repository* repository, const ReusedIndex& index, const git_diff_options& options)
{
    // Untracked names can be skipped, because the options come from defaultDiffOptions without the
    // flag that includes untracked files.
    std::optional<std::vector<std::string>> suspects =
        workingFolderSuspects(repository, index.get(), index.fileWritten(), UntrackedNames::skipped);
    return narrowedIndexToWorkingFolder(repository, index.get(), std::move(suspects), options);
}

// The tree against the index; nothing to compare when their ids say they match.
DiffHandle treeToIndexDiff(git_repository* repository, git_tree* tree, git_index* index, const git_diff_options& options)
{
    if (treeMatchesIndex(tree, index))
        return emptyDiff(repository, options);
    return takeHandle<DiffHandle>("diff_tree_to_index", [repository, tree, index, &options](git_diff** diff) {
        return git_diff_tree_to_index(diff, repository, tree, index, &options);
    });
}

// What git_diff_tree_to_workdir_with_index gives (the tree against the index,
// merged with the index against the working folder), the tree compared while
// the working files are statted.
DiffHandle treeToWorkingFolderDiff(git_repository* repository, const ReusedIndex& index, git_tree* tree,
                                   const git_diff_options& options)
{
    // Stays empty until workingFolderSuspects has run compareTree. The merge below relies on that
    // having happened, whether or not a list of suspects came back.
    DiffHandle staged;
    const auto compareTree = [&staged, repository, tree, &index, &options] {
        staged = treeToIndexDiff(repository, tree, index.get(), options);
    };
    std::optional<std::vector<std::string>> suspects =
        workingFolderSuspects(repository, index.get(), index.fileWritten(), UntrackedNames::skipped, compareTree);
    const DiffHandle working = narrowedIndexToWorkingFolder(repository, index.get(), std::move(suspects), options);
    // Merges into staged, which has to be the older side. A file that is A in the tree, B in the
    // index and C in the working folder becomes one change from A to C. Both diffs start from the
    // same options, as libgit2 refuses to merge diffs whose case handling differs.
    check(git_diff_merge(staged.get(), working.get()), "diff_merge");
    return staged;
}

// The diff the target compares, the repository's index being the one given.
DiffHandle targetDiff(git_repository* repository, const ReusedIndex& index, const GitDiffTarget& target,
                      const git_diff_options& options)
{
    if (target.kind == GitDiffTarget::Kind::staged) {
        // While HEAD is unborn this is null, and each staged file shows as added. The null index
        // in the call makes libgit2 use the repository's own.
        const TreeHandle tree = headTree(repository);
        return takeHandle<DiffHandle>("diff_tree_to_index", [repository, &tree, &options](git_diff** diff) {
            return git_diff_tree_to_index(diff, repository, tree.get(), nullptr, &options);
        });
    }
    if (target.kind == GitDiffTarget::Kind::unstaged)
        return workingFolderDiff(repository, index, options);
    // The remaining kind compares a revision with the files as they are in the working folder, so
    // staged and unstaged changes appear together.
    const TreeHandle tree = revisionTree(target.revisionText, repository);
    return treeToWorkingFolderDiff(repository, index, tree.get(), options);
}

} // namespace

GitDiff diff(git_repository* repository, const GitDiffTarget& target, const QStringList& paths)
{
    // The path strings live as long as this callback runs, so the diff and its text are both made
    // inside it.
    return withCStringArray(paths, [&](git_strarray pathspec) {
        const git_diff_options options = defaultDiffOptions(pathspec);
        // Kept until the patches are made: they read attributes through the index.
        const ReusedIndex index(repository);
        const DiffHandle diff = targetDiff(repository, index, target, options);
        return makeDiff(diff.get(), true);
    });
}

GitDiff diff(const QString& folder, const GitDiffTarget& target, const QStringList& paths)
{
    return withRepositoryToRead(folder, [&](git_repository* repository) { return diff(repository, target, paths); });
}

TreeHandle commitTree(git_commit* commit)
{
    return takeHandle<TreeHandle>("commit_tree", [commit](git_tree** tree) { return git_commit_tree(tree, commit); });
}

// Callers can hand the null of an unborn HEAD straight to libgit2, which reads it as the empty
// tree.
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
    // Changes the diff in place, so it has to come before the deltas are counted: a deleted file
    // and its renamed copy are two deltas before and one after, and filesChanged then says 1.
    check(git_diff_find_similar(diff, nullptr), "diff_find_similar");
    const size_t deltaCount = git_diff_num_deltas(diff);
    if (deltaCount == 0)
        return {};

    // Each file's patch is made once, for its line counts and its text.
    std::vector<DiffStatFile> statFiles;
    statFiles.reserve(deltaCount);
    QByteArray patchText;
    for (size_t index = 0; index < deltaCount; ++index) {
        git_patch* made = nullptr;
        check(git_patch_from_diff(&made, diff, index), "patch_from_diff");
        const PatchHandle patch(made);
        // libgit2 gives no patch for some deltas, such as an unchanged file. The file still gets
        // its row in the diffstat, with zero lines, and adds nothing to the patch text.
        if (!patch) {
            statFiles.push_back({git_diff_get_delta(diff, index), 0, 0});
            continue;
        }
        DiffStatFile file{git_patch_get_delta(patch.get()), 0, 0};
        check(git_patch_line_stats(nullptr, &file.insertions, &file.deletions, patch.get()), "patch_line_stats");
        statFiles.push_back(file);
        if (withPatch) {
            OwnedBuffer text;
            check(git_patch_to_buf(text.get(), patch.get()), "patch_to_buf");
            patchText += text.bytes();
        }
    }
    GitDiff result;
    result.stat = QString::fromStdString(diffStatText(statFiles, diffStatWidth));
    // The patches are joined as bytes and decoded together at the end.
    result.patch = QString::fromUtf8(patchText);
    result.filesChanged = qint64(deltaCount);
    return result;
}

// Counts the diff as it stands and does not look for renames. A caller that wants a rename to
// count as one file has to find them first, as makeWorkingDiff does.
GitChangeSummary changeSummary(git_diff* diff)
{
    const DiffStatsHandle stats = diffStats(diff);
    return {qint64(git_diff_stats_files_changed(stats.get())), qint64(git_diff_stats_insertions(stats.get())),
            qint64(git_diff_stats_deletions(stats.get()))};
}

DiffHandle makeWorkingDiff(git_repository* repository, const git_strarray& pathspec, PathMatch match)
{
    git_diff_options options = defaultDiffOptions(pathspec);
    // A new folder with 3 files of 10 lines counts as 3 files and 30 insertions. Without the
    // recursion it would be a single entry for the folder, and without the content flag its lines
    // would not be counted.
    options.flags |= GIT_DIFF_INCLUDE_UNTRACKED | GIT_DIFF_RECURSE_UNTRACKED_DIRS | GIT_DIFF_SHOW_UNTRACKED_CONTENT;
    if (match == PathMatch::exactPaths)
        options.flags |= GIT_DIFF_DISABLE_PATHSPEC_MATCH;
    const TreeHandle tree = headTree(repository);
    // Lets libgit2 go through the working folder by itself, without suspects, since those are
    // gathered in the functions above with untracked names skipped.
    DiffHandle diff = diffFromTreeToWorkingFolder(repository, tree.get(), options);
    check(git_diff_find_similar(diff.get(), nullptr), "diff_find_similar");
    return diff;
}

GitChangeSummary workingChangeSummary(const QString& folder)
{
    return withRepositoryToRead(folder, [](git_repository* repository) {
        // The empty list sets no limit, so the totals cover the whole repository. They are plain
        // numbers and outlive both the diff and the repository.
        return withCStringArray({}, [repository](git_strarray pathspec) {
            return workingDiff(repository, pathspec, [](git_diff* diff) { return changeSummary(diff); });
        });
    });
}

} // namespace duzudevi::LibGit2Repository
