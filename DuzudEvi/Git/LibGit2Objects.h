#pragma once

#include "Git/LibGit2Handles.h"

namespace duzudevi::LibGit2Repository {

// The commit with the id ("commit_lookup").
CommitHandle lookupCommitByID(git_repository* repository, const git_oid& id);
// The tree with the id ("tree_lookup").
TreeHandle lookupTreeByID(git_repository* repository, const git_oid& id);

// The repository's index ("repository_index").
IndexHandle repositoryIndex(git_repository* repository);
// Writes the index as a tree and gives its id ("index_write_tree").
git_oid writeIndexTree(git_index* index);

} // namespace duzudevi::LibGit2Repository
