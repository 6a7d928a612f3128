#pragma once

#include <git2.h>

#include <optional>

namespace duzudevi::LibGit2Repository {

// The id of the tree that committing the index would record, worked out from
// its entries alone (nothing is written, no object is read); nothing when the
// index holds what a tree cannot: conflicts, or files only meant to be added.
std::optional<git_oid> indexTreeId(git_index* index);

// Whether the tree holds exactly the index's files, modes and contents, so
// that comparing the two finds nothing: proven by the ids alone, where a
// comparison reads every sub-tree. False when that proves nothing.
bool treeMatchesIndex(git_tree* tree, git_index* index);

} // namespace duzudevi::LibGit2Repository
