#include "Git/LibGit2Objects.h"

#include "Git/LibGit2Repository.h"

namespace duzudevi::LibGit2Repository {

CommitHandle lookupCommitByID(git_repository* repository, const git_oid& id)
{
    git_commit* found = nullptr;
    const int result = git_commit_lookup(&found, repository, &id);
    CommitHandle commit(found);
    check(result, found, "commit_lookup");
    return commit;
}

TreeHandle lookupTreeByID(git_repository* repository, const git_oid& id)
{
    git_tree* found = nullptr;
    const int result = git_tree_lookup(&found, repository, &id);
    TreeHandle tree(found);
    check(result, found, "tree_lookup");
    return tree;
}

IndexHandle repositoryIndex(git_repository* repository)
{
    git_index* opened = nullptr;
    const int result = git_repository_index(&opened, repository);
    IndexHandle index(opened);
    check(result, opened, "repository_index");
    return index;
}

git_oid writeIndexTree(git_index* index)
{
    git_oid tree;
    check(git_index_write_tree(&tree, index), "index_write_tree");
    return tree;
}

} // namespace duzudevi::LibGit2Repository
