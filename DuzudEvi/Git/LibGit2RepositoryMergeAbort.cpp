#include "Git/GitError.h"
#include "Git/LibGit2Objects.h"
#include "Git/LibGit2Repository.h"
#include "Git/LibGit2RepositoryCommit.h"
#include "Git/LibGit2RepositoryDiff.h"
#include "Git/LibGit2RepositoryMerge.h"
#include "Git/LibGit2RepositoryStatus.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <set>

// A merge is backed out by undoing only what it wrote, the way "git merge
// --abort" does, never by a hard reset: a hard reset would also throw away
// uncommitted edits in files the merge never touched.
namespace duzudevi::LibGit2Repository {

namespace {

// What the merge wrote: the conflicted paths and every path the index
// stages against HEAD. A merge starts only from an index equal to HEAD's
// (staged work refuses it), so whatever is staged now is the merge's.
QStringList pathsTheMergeWrote(git_repository* repository, git_index* index, git_tree* headCommitTree)
{
    const QStringList conflicted = conflictedPaths(index);
    std::set<QString> paths(conflicted.begin(), conflicted.end());
    const DiffHandle staged = diffTreeToIndex(repository, headCommitTree, index);
    for (size_t position = 0; position < git_diff_num_deltas(staged.get()); ++position) {
        const git_diff_delta* delta = git_diff_get_delta(staged.get(), position);
        paths.insert(QString::fromUtf8(delta->old_file.path));
        paths.insert(QString::fromUtf8(delta->new_file.path));
    }
    return QStringList(paths.begin(), paths.end());
}

TreeEntryHandle headCommitTreeEntry(git_tree* headCommitTree, const QByteArray& path)
{
    git_tree_entry* found = nullptr;
    const int result = git_tree_entry_bypath(&found, headCommitTree, path.constData());
    TreeEntryHandle entry(found);
    if (result == GIT_ENOTFOUND)
        return nullptr;
    check(result, found, "tree_entry_bypath");
    return entry;
}

// Gives the path HEAD's index entry again, or none when HEAD does not have
// it; any conflict entries go. Answers whether HEAD has the path.
bool resetIndexEntryToHead(git_index* index, git_tree* headCommitTree, const QString& path)
{
    const QByteArray name = path.toUtf8();
    const int conflictRemoval = git_index_conflict_remove(index, name.constData());
    if (conflictRemoval != GIT_ENOTFOUND)
        check(conflictRemoval, "index_conflict_remove");
    const TreeEntryHandle entry = headCommitTreeEntry(headCommitTree, name);
    if (!entry) {
        const int removal = git_index_remove_bypath(index, name.constData());
        if (removal != GIT_ENOTFOUND)
            check(removal, "index_remove_bypath");
        return false;
    }
    git_index_entry restored{};
    restored.mode = git_tree_entry_filemode(entry.get());
    restored.id = *git_tree_entry_id(entry.get());
    restored.path = name.constData();
    check(git_index_add(index, &restored), "index_add");
    return true;
}

// Overwrites the working files of exactly these paths with HEAD's content.
void forceCheckoutFromHead(git_repository* repository, const QStringList& paths)
{
    if (paths.isEmpty())
        return;
    withCStringArray(paths, [repository](git_strarray pathArray) {
        git_checkout_options options;
        check(git_checkout_options_init(&options, GIT_CHECKOUT_OPTIONS_VERSION), "checkout_options_init");
        // The paths are file names, not patterns.
        options.checkout_strategy = GIT_CHECKOUT_FORCE | GIT_CHECKOUT_DISABLE_PATHSPEC_MATCH;
        options.paths = pathArray;
        check(git_checkout_head(repository, &options), "checkout_head");
    });
}

// Removes a file the merge added, and the folders that held only it.
void removeAddedFile(const QString& workingFolder, const QString& path)
{
    QFile::remove(workingFolder + path);
    QDir root(workingFolder);
    QString folder = QFileInfo(path).path();
    while (folder != QLatin1StringView(".") && root.rmdir(folder))
        folder = QFileInfo(folder).path();
}

} // namespace

void abortMerge(git_repository* repository)
{
    if (unfinishedOperation(repository) != QLatin1StringView("merge"))
        throw GitError::refused(QStringLiteral("No merge is in progress."));
    const CommitHandle head = headCommit(repository);
    if (!head)
        throw GitError::noCommits();
    const TreeHandle headCommitTree = commitTree(head.get());
    const IndexHandle index = repositoryIndex(repository);

    QStringList restored;
    QStringList added;
    for (const QString& path : pathsTheMergeWrote(repository, index.get(), headCommitTree.get()))
        (resetIndexEntryToHead(index.get(), headCommitTree.get(), path) ? restored : added).append(path);
    check(git_index_write(index.get()), "index_write");
    forceCheckoutFromHead(repository, restored);
    if (const char* workingFolder = git_repository_workdir(repository)) {
        for (const QString& path : added)
            removeAddedFile(QFile::decodeName(workingFolder), path);
    }
    check(git_repository_state_cleanup(repository), "repository_state_cleanup");
}

void abortMerge(const QString& folder)
{
    withRepository(folder, [](git_repository* repository) { abortMerge(repository); });
}

} // namespace duzudevi::LibGit2Repository
