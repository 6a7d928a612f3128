#pragma once

#include "Git/LibGit2Handles.h"

namespace duzudevi::LibGit2Repository {

// The commit with the id ("commit_lookup").
CommitHandle lookupCommitByID(git_repository* repository, const git_oid& id);
// The commit's parent at the index, or none when the repository does not
// hold it: a shallow clone's history ends at such a parent, as git's does at
// the shallow boundary ("commit_lookup").
CommitHandle presentParent(git_repository* repository, git_commit* commit, unsigned int index);
// The tree with the id ("tree_lookup").
TreeHandle lookupTreeByID(git_repository* repository, const git_oid& id);

// The repository's index ("repository_index").
IndexHandle repositoryIndex(git_repository* repository);
// Writes the index as a tree and gives its id ("index_write_tree").
git_oid writeIndexTree(git_index* index);

// What the index stages against the tree (the empty tree when none), with
// libgit2's default options ("diff_tree_to_index").
DiffHandle diffTreeToIndex(git_repository* repository, git_tree* tree, git_index* index);

// The diff from the older tree (the empty tree when none) to the newer one,
// limited to the pathspec (everything when empty), with libgit2's default
// options ("diff_options_init", "diff_tree_to_tree").
DiffHandle diffBetweenTrees(git_repository* repository, git_tree* older, git_tree* newer, const git_strarray& pathspec);

} // namespace duzudevi::LibGit2Repository
