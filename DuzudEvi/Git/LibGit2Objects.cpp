/*
 * Small lookups and diffs over libgit2 whose results come back as owning handles, so a caller
 * frees nothing by hand. The string given to takeHandle or check names the libgit2 call for the
 * error.
 */
#include "Git/LibGit2Objects.h"

#include "Git/LibGit2Repository.h"

namespace duzudevi::LibGit2Repository {

CommitHandle lookupCommitByID(git_repository* repository, const git_oid& id)
{
    return takeHandle<CommitHandle>("commit_lookup", [repository, &id](git_commit** commit) {
        return git_commit_lookup(commit, repository, &id);
    });
}

CommitHandle presentParent(git_repository* repository, git_commit* commit, unsigned int index)
{
    // The id comes from the commit itself and is null when the index is past its last parent, so a
    // root commit gives none at index 0.
    const git_oid* id = git_commit_parent_id(commit, index);
    if (id == nullptr)
        return nullptr;
    git_commit* parent = nullptr;
    const int result = git_commit_lookup(&parent, repository, id);
    // Owned before the result is checked, so the handle is freed even if check throws.
    CommitHandle owned(parent);
    // Only a missing object counts as the end of history; other failures go on to check and are
    // not mistaken for a shallow boundary.
    if (result == GIT_ENOTFOUND)
        return nullptr;
    check(result, parent, "commit_lookup");
    return owned;
}

TreeHandle lookupTreeByID(git_repository* repository, const git_oid& id)
{
    return takeHandle<TreeHandle>("tree_lookup", [repository, &id](git_tree** tree) {
        return git_tree_lookup(tree, repository, &id);
    });
}

IndexHandle repositoryIndex(git_repository* repository)
{
    return takeHandle<IndexHandle>("repository_index",
                                   [repository](git_index** index) { return git_repository_index(index, repository); });
}

git_oid writeIndexTree(git_index* index)
{
    // The tree objects go into the object database of the repository the index belongs to. libgit2
    // refuses an index with conflicts, which then surfaces through check.
    git_oid tree;
    check(git_index_write_tree(&tree, index), "index_write_tree");
    return tree;
}

DiffHandle diffTreeToIndex(git_repository* repository, git_tree* tree, git_index* index)
{
    return takeHandle<DiffHandle>("diff_tree_to_index", [repository, tree, index](git_diff** diff) {
        return git_diff_tree_to_index(diff, repository, tree, index, nullptr);
    });
}

DiffHandle diffBetweenTrees(git_repository* repository, git_tree* older, git_tree* newer, const git_strarray& pathspec)
{
    git_diff_options options;
    check(git_diff_options_init(&options, GIT_DIFF_OPTIONS_VERSION), "diff_options_init");
    // This copies only the pointer and count; the strings stay the caller's and must live through
    // the call below.
    options.pathspec = pathspec;
    return takeHandle<DiffHandle>("diff_tree_to_tree", [repository, older, newer, &options](git_diff** diff) {
        return git_diff_tree_to_tree(diff, repository, older, newer, &options);
    });
}

} // namespace duzudevi::LibGit2Repository
