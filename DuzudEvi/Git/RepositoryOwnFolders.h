#pragma once

#include "Foundation/FileDescriptor.h"

#include <git2/types.h>

#include <QString>

namespace duzudevi {

class GitError;

// A repository's own folders, opened by descriptor at its place
// (RepositoryPlace): its working folder, and the ".git" folder inside it,
// itself no link. The app writes in a repository only when libgit2's
// working, git and common folders are these very folders: libgit2 takes
// them from files in the repository that the agent can write (core.worktree,
// a ".git" file, a "commondir" file), and those may name any folder of this
// computer.
class RepositoryOwnFolders {
public:
    // Opens the folders of the repository at the folder; what stood in the
    // way shows in isOpen() and refusal().
    static RepositoryOwnFolders open(const QString& repository);

    // Both folders opened: no link on the way below the project, and a
    // ".git" folder of its own.
    bool isOpen() const { return m_workingFolder.isValid() && m_gitFolder.isValid(); }
    // The working folder's place, for libgit2 to open.
    const QString& place() const { return m_place; }
    int workingFolder() const { return m_workingFolder.get(); }
    int gitFolder() const { return m_gitFolder.get(); }

    // Whether the repository libgit2 opened works in exactly these folders.
    bool areFoldersOf(git_repository* repository) const;

    // Whether the path libgit2 reports leads, through no link, to the folder
    // open at the descriptor.
    static bool leadsTo(const char* path, int folder);

    // Why no change is made in the repository: a link on the way, or git
    // folders elsewhere than its own.
    GitError refusal() const;

private:
    explicit RepositoryOwnFolders(QString repository);

    QString m_repository;
    QString m_place;
    FileDescriptor m_workingFolder;
    FileDescriptor m_gitFolder;
    bool m_throughLink = false;
};

} // namespace duzudevi
