/*
 * Opens a repository's working folder and the ".git" inside it, then compares the folders libgit2
 * reports with those two descriptors. A failed open still returns an object, whose refusal() picks
 * its sentence from what open() recorded.
 */
#include "Git/RepositoryOwnFolders.h"

#include "Foundation/OpenWithoutLinks.h"
#include "Git/GitError.h"
#include "Git/RepositoryPlace.h"

#include <git2/repository.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace duzudevi {

namespace {

constexpr int folderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;

// An inode number is unique only within its device, so both must match.
bool isSameFolder(const struct stat& one, const struct stat& other)
{
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

bool isLinkFailure(int errorNumber)
{
    return errorNumber == ELOOP || errorNumber == EXDEV;
}

} // namespace

RepositoryOwnFolders::RepositoryOwnFolders(QString repository)
    : m_repository(std::move(repository))
{
}

RepositoryOwnFolders RepositoryOwnFolders::open(const QString& repository)
{
    RepositoryOwnFolders folders(repository);
    const std::optional<QString> place = RepositoryPlace::of(repository);
    if (!place) {
        folders.m_throughLink = true;
        return folders;
    }
    folders.m_place = *place;
    folders.m_workingFolder = RepositoryPlace::openFolder(repository);
    if (!folders.m_workingFolder.isValid()) {
        // errno still has to be the one openFolder left, so it is read before any other call can
        // overwrite it.
        folders.m_throughLink = isLinkFailure(errno);
        return folders;
    }
    // O_DIRECTORY makes a ".git" file fail here as a missing one does. m_throughLink stays false,
    // so refusal() gives the sentence about folders outside the repository.
    folders.m_gitFolder = FileDescriptor(
        openWithoutLinks(folders.m_workingFolder.get(), ".git", folderFlags, LinkFreeReach::beneathBase));
    return folders;
}

// Compares the opened folders and not the path text, so a trailing slash, as in "/a/b/" against
// "/a/b", makes no difference. A null path, which libgit2 reports as the working folder of a bare
// repository, matches nothing.
bool RepositoryOwnFolders::leadsTo(const char* path, int folder)
{
    if (path == nullptr)
        return false;
    const FileDescriptor reported(openWithoutLinks(AT_FDCWD, path, folderFlags));
    struct stat reportedStatus {};
    struct stat folderStatus {};
    return reported.isValid() && ::fstat(reported.get(), &reportedStatus) == 0
        && ::fstat(folder, &folderStatus) == 0 && isSameFolder(reportedStatus, folderStatus);
}

bool RepositoryOwnFolders::areFoldersOf(git_repository* repository) const
{
    // isOpen() comes first so that both descriptors are valid for the comparisons. In a linked
    // worktree the common folder differs from the git folder, so the two cannot both match
    // m_gitFolder.
    return isOpen() && leadsTo(git_repository_workdir(repository), m_workingFolder.get())
        && leadsTo(git_repository_path(repository), m_gitFolder.get())
        && leadsTo(git_repository_commondir(repository), m_gitFolder.get());
}

GitError RepositoryOwnFolders::refusal() const
{
    const QString named = u'\'' + m_repository + u'\'';
    if (m_throughLink)
        return GitError::refused(QStringLiteral("Nothing was changed in ") + named
                                 + QStringLiteral(": the way to it goes through a symbolic link, which the app does "
                                                  "not write through. Open the folder it leads to instead."));
    return GitError::refused(QStringLiteral("Nothing was changed in ") + named
                             + QStringLiteral(": its git settings name a folder outside the repository, which the app "
                                              "does not write in. A linked worktree or a submodule is only read."));
}

} // namespace duzudevi
