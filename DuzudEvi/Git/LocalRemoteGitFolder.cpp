/*
 * Opens the git folder of a local remote and hands back a descriptor to it, so the caller holds
 * the very folder that was checked and not just its path. The address is resolved to a path,
 * opened without links, narrowed to ".git" where there is one, and finally compared with what
 * libgit2 finds at that path.
 */
#include "Git/LocalRemoteGitFolder.h"

#include "Foundation/OpenWithoutLinks.h"
#include "Git/GitError.h"
#include "Git/LibGit2Handles.h"
#include "Git/LibGit2Repository.h"
#include "Git/LocalRemoteCheck.h"
#include "Git/RepositoryOwnFolders.h"
#include "Git/URLPasswordRedaction.h"

#include <QFile>

#include <fcntl.h>

namespace duzudevi::LocalRemoteGitFolder {

namespace {

// O_PATH gives a descriptor that identifies the folder without opening it for reading, and
// O_DIRECTORY makes the open fail on anything else.
constexpr int folderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;

GitError notItsOwn(const QString& address)
{
    return GitError::refused(QStringLiteral("Nothing was pushed to ") + withURLPasswordsRedacted(address)
                             + QStringLiteral(": the way to that folder goes through a symbolic link, or its git "
                                              "settings name a folder outside it, which the app does not write in."));
}

// Whether libgit2 opens the repository at the folder with its git and common
// folders both the one opened.
bool isGitFolderOf(const QByteArray& folder, int gitFolder)
{
    LibGit2Repository::startLibGit2();
    git_repository* opened = nullptr;
    const int result = git_repository_open_ext(&opened, folder.constData(), GIT_REPOSITORY_OPEN_NO_SEARCH, nullptr);
    const LibGit2Repository::RepositoryHandle repository(opened);
    // The paths are asked for only after a successful open. A linked worktree has a common folder
    // apart from its git folder, so both must match.
    return result == 0 && RepositoryOwnFolders::leadsTo(git_repository_path(repository.get()), gitFolder)
        && RepositoryOwnFolders::leadsTo(git_repository_commondir(repository.get()), gitFolder);
}

} // namespace

FileDescriptor open(const QString& address)
{
    if (!LocalRemoteCheck::isLocalAddress(address))
        return {};
    const std::optional<QString> folder = LocalRemoteCheck::localRemoteFolder(address);
    if (!folder)
        throw notItsOwn(address);
    const QByteArray path = QFile::encodeName(*folder);
    FileDescriptor opened(openWithoutLinks(AT_FDCWD, path.constData(), folderFlags));
    if (!opened.isValid())
        throw notItsOwn(address);
    // Looked up from the descriptor just opened, not by path again. If it cannot be opened, as in
    // a bare repository, the folder itself is the candidate, and the check below decides whether
    // libgit2 agrees.
    FileDescriptor dotGit(openWithoutLinks(opened.get(), ".git", folderFlags, LinkFreeReach::beneathBase));
    FileDescriptor gitFolder = dotGit.isValid() ? std::move(dotGit) : std::move(opened);
    if (!isGitFolderOf(path, gitFolder.get()))
        throw notItsOwn(address);
    return gitFolder;
}

} // namespace duzudevi::LocalRemoteGitFolder
