#pragma once

#include "Git/GitRemoteValues.h"

#include <QString>
#include <QStringList>

#include <vector>

// A repository's configured remotes, listed, added and removed. Each opens
// the repository at the folder and frees it before returning.
namespace duzudevi::LibGit2Repository {

// libgit2's check of a remote name; starts libgit2 when it has not started.
// Throws LibGit2Error when libgit2 cannot check.
bool isValidRemoteName(const QString& name);

// Sorted by name; addresses exactly as configured. Throws LibGit2Error.
std::vector<GitRemote> remotes(const QString& folder);

// Adds a remote with libgit2's default fetch refspec. The name must be valid
// and free; a local address (a path or file://) must lie inside one of the
// writable folders. Throws GitError::refused or LibGit2Error.
void addRemote(const QString& folder, const QString& name, const QString& url, const QStringList& writableFolders);

// Removes the remote's configuration and its remote-tracking branches.
// Throws GitError::refused or LibGit2Error.
void removeRemote(const QString& folder, const QString& name);

} // namespace duzudevi::LibGit2Repository
