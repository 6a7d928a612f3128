/*
 * Turns a revision text into a commit, and tells whether a folder is itself the top of a
 * repository. Both wrap each raw libgit2 pointer in a handle before looking at the result code, so
 * early returns and throws still free it. They report failure differently: the first throws, the
 * second answers false.
 */
#include "Git/LibGit2RepositoryRevision.h"

#include "Foundation/Paths.h"
#include "Git/GitError.h"
#include "Git/LibGit2Error.h"
#include "Git/LibGit2Repository.h"

#include <QFile>

#include <sys/stat.h>

namespace duzudevi::LibGit2Repository {

namespace {

// Because lstat does not follow links, a ".git" link is seen as a link and a ".git" file as a
// file, and both give false.
bool isRealGitFolder(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool isSameResolvedFolder(const char* libgit2Path, const QString& expected)
{
    return Paths::resolved(QFile::decodeName(libgit2Path)) == Paths::resolved(expected);
}

} // namespace

CommitHandle resolveCommit(const QString& revision, git_repository* repository)
{
    git_object* found = nullptr;
    const int result = git_revparse_single(&found, repository, revision.toUtf8().constData());
    const ObjectHandle object(found);
    if (result != 0) {
        // libgit2's message is read before any other call can replace it.
        const LibGit2Error failure = LibGit2Error::fromLastError(result, QStringLiteral("revparse_single"));
        // Asked before the error code is judged, so that "HEAD" in a new repository is reported as
        // having no commits, not as an unknown revision.
        if (git_repository_head_unborn(repository) == 1)
            throw GitError::noCommits();
        if (result != GIT_ENOTFOUND)
            throw failure;
        throw GitError::refused(QStringLiteral("Unknown revision '") + revision + QStringLiteral("'."));
    }
    check(result, object.get(), "revparse_single");

    git_object* peeled = nullptr;
    // An annotated tag is followed to its commit, and a commit peels to itself.
    const int peel = git_object_peel(&peeled, object.get(), GIT_OBJECT_COMMIT);
    CommitHandle commit(reinterpret_cast<git_commit*>(peeled));
    check(peel, peeled, "object_peel");
    return commit;
}

bool isRepositoryRoot(const QString& folder)
{
    const QString gitFolder = Paths::appending(folder, QStringLiteral(".git"));
    if (!isRealGitFolder(gitFolder))
        return false;
    // Comes after the cheap lstat test, so a folder without ".git" is turned down without libgit2.
    startLibGit2();
    git_repository* opened = nullptr;
    const int result =
        git_repository_open_ext(&opened, QFile::encodeName(folder).constData(), GIT_REPOSITORY_OPEN_NO_SEARCH, nullptr);
    const RepositoryHandle repository(opened);
    if (result != 0 || !repository || git_repository_is_bare(repository.get()))
        return false;
    const char* workingFolder = git_repository_workdir(repository.get());
    const char* repositoryFolder = git_repository_path(repository.get());
    return workingFolder != nullptr && repositoryFolder != nullptr && isSameResolvedFolder(workingFolder, folder)
           && isSameResolvedFolder(repositoryFolder, gitFolder);
}

} // namespace duzudevi::LibGit2Repository
