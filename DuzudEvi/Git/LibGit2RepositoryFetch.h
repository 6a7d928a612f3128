#pragma once

#include "Git/GitRemoteAccess.h"
#include "Git/GitRemoteValues.h"

#include <QString>

#include <git2.h>

#include <map>

// Fetching a remote and telling which of its remote-tracking branches moved.
namespace duzudevi::LibGit2Repository {

// A remote's remote-tracking branches: short name ("origin/main") to the
// 7-digit id of its commit. Symbolic references are left out.
using RemoteReferenceSnapshot = std::map<QString, QString>;

// Throws LibGit2Error.
RemoteReferenceSnapshot remoteReferences(const QString& remote, git_repository* repository);

// Fetches the remote's configured refspecs and lists the remote-tracking
// branches that changed, by name. Throws GitError, LibGit2Error or
// CancelledError.
GitFetchResult fetch(const QString& remote, const GitRemoteAccess& access, git_repository* repository);
GitFetchResult fetch(const QString& folder, const QString& remote, const GitRemoteAccess& access);

// Fetches one refspec of the remote. Throws as fetch does.
void fetchRefspec(const QString& folder, const QString& remote, const QString& refspec,
                  const GitRemoteAccess& access);

} // namespace duzudevi::LibGit2Repository
