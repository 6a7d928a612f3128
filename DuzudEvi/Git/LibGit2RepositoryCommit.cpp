/*
 * Turns the index into a commit on HEAD, either an ordinary one or the end of a merge. The
 * repository overload of commit drives the work: it finds out whether a merge is under way,
 * stages, settles conflicts, writes the index and then takes one of two paths, commitStagedIndex
 * with HEAD as the only possible parent or concludeMerge with the merged commits as further
 * parents. Both write through createCommitOnHead and return the new commit, its branch and a
 * diffstat. A refusal before the index is written leaves the index file as it was.
 */
#include "Git/LibGit2RepositoryCommit.h"

#include "Git/ConflictMarkers.h"
#include "Git/GitError.h"
#include "Git/LibGit2Objects.h"
#include "Git/LibGit2Repository.h"
#include "Git/LibGit2RepositoryDiff.h"
#include "Git/LibGit2RepositoryHistory.h"
#include "Git/LibGit2RepositoryStatus.h"

#include <QFile>
#include <QFileInfo>

#include <vector>

namespace duzudevi::LibGit2Repository {

namespace {

// Writes the commit on HEAD (which moves the branch HEAD names, creating it
// on an unborn HEAD) and gives it back.
CommitHandle createCommitOnHead(git_repository* repository, const QString& message, const QString& name,
                                const QString& email, const git_tree* tree, std::vector<const git_commit*> parents)
{
    // One signature serves as both author and committer.
    const SignatureHandle author = signature(repository, name, email);
    git_oid id;
    // Given the name "HEAD", libgit2 refuses the commit unless the first parent is the current
    // tip, so a non-empty parents list has to begin with HEAD's commit. The message is stored as
    // given, with no clean-up of comments or blank lines.
    check(git_commit_create(&id, repository, "HEAD", author.get(), author.get(), nullptr, message.toUtf8().constData(),
                            tree, parents.size(), parents.data()),
          "commit_create");
    return lookupCommitByID(repository, id);
}

// A HEAD that is not on a branch, such as a detached one, gives nullopt. Both callers ask after
// the commit is written, so the answer describes the state the commit left behind.
std::optional<QString> branchOfHead(git_repository* repository)
{
    const GitStatus::Head head = headState(repository);
    if (head.kind != GitStatus::Head::Kind::branch)
        return std::nullopt;
    return head.name;
}

// Either tree may be null and then counts as the empty tree. The pathspec of zero strings sets no
// limit on the files, and makeDiff is told to leave out the patch text.
QString diffStatBetweenTrees(git_repository* repository, git_tree* older, git_tree* newer)
{
    const DiffHandle diff = diffBetweenTrees(repository, older, newer, git_strarray{nullptr, 0});
    return makeDiff(diff.get(), false).stat;
}

GitError unfinishedOperationRefusal(const QString& operation)
{
    return GitError::refused(QStringLiteral("A ") + operation
                             + QStringLiteral(" is in progress; committing on top of it would record the wrong parents."));
}

// Whether a merge is being committed; refuses what cannot be committed now.
bool commitsAMerge(git_repository* repository, const QStringList& paths)
{
    const std::optional<QString> operation = unfinishedOperation(repository);
    if (!operation)
        return false;
    if (*operation != QLatin1StringView("merge"))
        throw unfinishedOperationRefusal(*operation);
    if (!paths.isEmpty())
        throw GitError::refused(
            QStringLiteral("A merge is in progress, and it has to be committed whole: leave paths out."));
    return true;
}

// Collects every marked file before refusing, so that one message names them all. A conflicted
// file that was deleted cannot be opened and is not listed; resolveConflictedPaths takes it out of
// the index later.
void refuseLeftConflictMarkers(const QString& workingFolder, const QStringList& conflicted)
{
    QStringList marked;
    for (const QString& path : conflicted) {
        QFile file(workingFolder + u'/' + path);
        if (file.open(QIODevice::ReadOnly) && holdsConflictMarkers(file.readAll()))
            marked.append(path);
    }
    if (!marked.isEmpty())
        throw GitError::refused(QStringLiteral("These files still contain conflict markers: ")
                                + marked.join(QStringLiteral(", "))
                                + QStringLiteral(". Resolve them before committing the merge."));
}

// A conflicted file still in the working folder is taken as resolved; one
// that is gone is taken out of the index.
void resolveConflictedPaths(git_index* index, const QString& workingFolder, const QStringList& conflicted)
{
    for (const QString& path : conflicted) {
        const QFileInfo file(workingFolder + u'/' + path);
        const QByteArray indexPath = path.toUtf8();
        // QFileInfo::exists follows links and is false for a link whose target is missing. The
        // second test keeps such a link in the commit instead of recording it as deleted. Both
        // index calls also clear the path's conflict entries.
        if (file.exists() || file.isSymLink())
            check(git_index_add_bypath(index, indexPath.constData()), "index_add_bypath");
        else
            check(git_index_remove_bypath(index, indexPath.constData()), "index_remove_bypath");
    }
}

// Refuses a commit whose tree is HEAD's, or an empty first commit.
void refuseEmptyCommit(git_index* index, git_commit* head, const git_oid& newTree)
{
    if (head != nullptr) {
        // A tree's id follows from its content, so an edit that was undone before staging gives
        // the same id as HEAD's tree and counts as nothing to commit.
        if (git_oid_equal(git_commit_tree_id(head), &newTree) == 1)
            throw GitError::nothingToCommit();
    } else if (git_index_entrycount(index) == 0) {
        throw GitError::nothingToCommit();
    }
}

// Writes the tree first, because the check for an empty commit compares ids. On an unborn HEAD
// there is no old tree and no parent, so the result is a root commit whose diffstat shows each
// file as added.
GitCommitResult commitStagedIndex(git_index* index, git_repository* repository, const QString& message,
                                  const QString& name, const QString& email)
{
    const git_oid newTreeID = writeIndexTree(index);
    const CommitHandle head = headCommit(repository);
    const TreeHandle oldTree = head ? commitTree(head.get()) : nullptr;
    refuseEmptyCommit(index, head.get(), newTreeID);
    const TreeHandle newTree = lookupTreeByID(repository, newTreeID);
    std::vector<const git_commit*> parents;
    if (head)
        parents.push_back(head.get());
    const CommitHandle created = createCommitOnHead(repository, message, name, email, newTree.get(), parents);
    return {commitInfo(created.get()), branchOfHead(repository),
            diffStatBetweenTrees(repository, oldTree.get(), newTree.get())};
}

// The id belongs to libgit2 and is copied during the call; returning 0 keeps the iteration going.
int collectMergeHead(const git_oid* id, void* payload)
{
    static_cast<std::vector<git_oid>*>(payload)->push_back(*id);
    return 0;
}

// Gathers the ids first and looks the commits up once libgit2's loop is over. The handles own the
// commits, so the caller has to keep the vector while it uses raw pointers to them.
std::vector<CommitHandle> mergeHeadCommits(git_repository* repository)
{
    std::vector<git_oid> ids;
    check(git_repository_mergehead_foreach(repository, collectMergeHead, &ids), "repository_mergehead_foreach");
    std::vector<CommitHandle> commits;
    for (const git_oid& id : ids)
        commits.push_back(lookupCommitByID(repository, id));
    return commits;
}

} // namespace

GitCommitResult commit(git_repository* repository, const QStringList& paths, const QString& workingFolder,
                       const QString& message, const QString& name, const QString& email)
{
    const bool merging = commitsAMerge(repository, paths);
    const IndexHandle index = repositoryIndex(repository);
    QStringList conflicted;
    if (merging) {
        // Read before staging, because adding a file to the index drops its conflict entries and
        // the paths would no longer be found. The marker check also comes first, so a refused
        // merge has staged nothing.
        conflicted = conflictedPaths(index.get());
        refuseLeftConflictMarkers(workingFolder, conflicted);
    }
    stage(index.get(), paths);
    if (merging)
        resolveConflictedPaths(index.get(), workingFolder, conflicted);
    if (git_index_has_conflicts(index.get()) == 1)
        throw GitError::refused(QStringLiteral("The index has unresolved conflicts."));
    // From here on the staging survives a failed commit.
    check(git_index_write(index.get()), "index_write");
    if (merging)
        return concludeMerge(index.get(), repository, message, name, email);
    return commitStagedIndex(index.get(), repository, message, name, email);
}

// The folder is also what conflicted paths are joined to. Those are relative to the root of the
// working tree, so the folder has to be that root.
GitCommitResult commit(const QString& folder, const QStringList& paths, const QString& message, const QString& name,
                       const QString& email)
{
    return withRepository(folder, WriteReach::gitFolder, [&](git_repository* repository) {
        return commit(repository, paths, folder, message, name, email);
    });
}

void stage(git_index* index, const QStringList& paths)
{
    withCStringArray(paths, [index](git_strarray pathspec) {
        // The first pass takes in new and changed files; the second goes over entries already in
        // the index and removes those whose file is gone.
        check(git_index_add_all(index, &pathspec, GIT_INDEX_ADD_DEFAULT, nullptr, nullptr), "index_add_all");
        check(git_index_update_all(index, &pathspec, nullptr, nullptr), "index_update_all");
    });
}

QStringList conflictedPaths(git_index* index)
{
    const ConflictIteratorHandle iterator = takeHandle<ConflictIteratorHandle>(
        "index_conflict_iterator_new",
        [index](git_index_conflict_iterator** made) { return git_index_conflict_iterator_new(made, index); });
    QStringList paths;
    while (true) {
        const git_index_entry* ancestor = nullptr;
        const git_index_entry* ours = nullptr;
        const git_index_entry* theirs = nullptr;
        const int step = git_index_conflict_next(&ancestor, &ours, &theirs, iterator.get());
        // GIT_ITEROVER is a negative code, as errors are, so the normal end has to be recognised
        // before check sees it.
        if (step == GIT_ITEROVER)
            return paths;
        check(step, "index_conflict_next");
        // A side that lacks the file is null. If we deleted a file that they changed, ours is null
        // and the path comes from theirs; if both sides deleted it, just the ancestor is left to
        // name it.
        if (const git_index_entry* entry = ours != nullptr ? ours : theirs != nullptr ? theirs : ancestor)
            paths.append(QString::fromUtf8(entry->path));
    }
}

// Tests for conflicts itself, since it can be called without commit, and libgit2 cannot write a
// tree from an index that has them. There is no refusal of an unchanged tree here: a merge may
// leave HEAD's files as they are and still has to record its parents.
GitCommitResult concludeMerge(git_index* index, git_repository* repository, const QString& message,
                              const QString& name, const QString& email)
{
    if (git_index_has_conflicts(index) == 1)
        throw GitError::refused(QStringLiteral("The index still has unresolved conflicts."));
    const TreeHandle tree = lookupTreeByID(repository, writeIndexTree(index));
    const CommitHandle head = headCommit(repository);
    if (!head)
        throw GitError::noCommits();
    const std::vector<CommitHandle> mergeHeads = mergeHeadCommits(repository);
    // HEAD's commit A merged with B gives the parents {A, B}. The diffstat below compares A with
    // the new commit, so it shows what the merge brought to the current branch.
    std::vector<const git_commit*> parents{head.get()};
    for (const CommitHandle& mergeHead : mergeHeads)
        parents.push_back(mergeHead.get());
    const CommitHandle created = createCommitOnHead(repository, message, name, email, tree.get(), parents);
    // Comes after the commit is written: if creating it throws, MERGE_HEAD is still there and the
    // merge can be concluded again.
    check(git_repository_state_cleanup(repository), "repository_state_cleanup");
    return {commitInfo(created.get()), branchOfHead(repository), statBetween(repository, head.get(), created.get())};
}

SignatureHandle signature(git_repository* repository, const QString& name, const QString& email)
{
    git_signature* configured = nullptr;
    const int lookup = git_signature_default(&configured, repository);
    SignatureHandle fromConfiguration(configured);
    // The configured identity wins over the arguments. When the lookup fails, for instance because
    // user.name or user.email is not set, the failure is not thrown and the given name and email
    // are used.
    if (lookup == 0 && fromConfiguration)
        return fromConfiguration;
    return takeHandle<SignatureHandle>("signature_now", [&name, &email](git_signature** given) {
        return git_signature_now(given, name.toUtf8().constData(), email.toUtf8().constData());
    });
}

QString statBetween(git_repository* repository, git_commit* older, git_commit* newer)
{
    const TreeHandle newerTree = commitTree(newer);
    const TreeHandle olderTree = older != nullptr ? commitTree(older) : nullptr;
    return diffStatBetweenTrees(repository, olderTree.get(), newerTree.get());
}

} // namespace duzudevi::LibGit2Repository
