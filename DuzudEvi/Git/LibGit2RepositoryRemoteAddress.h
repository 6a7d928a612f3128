#pragma once

#include "Git/GitError.h"
#include "Git/LibGit2Handles.h"

#include <QString>
#include <QStringList>

#include <optional>

// Remotes addressed by name, as the network operations open them.
namespace duzudevi::LibGit2Repository {

using RemoteHandle = LibGit2Owner<git_remote, git_remote_free>;

// The refusal for a remote name that is not configured.
GitError noRemoteNamed(const QString& name);

// Throws LibGit2Error "remote_lookup" on any failure but a missing remote.
bool remoteExists(const QString& name, git_repository* repository);

// Stores a new address for an existing remote. A local address (a path or
// file://) must lie inside one of the writable folders. Throws GitError
// ("No remote named '<name>'.", or the local-address refusal) or LibGit2Error.
void setRemoteURL(const QString& folder, const QString& name, const QString& url, const QStringList& writableFolders);

// The remote's fetch address exactly as configured, "" when it has none.
// Throws LibGit2Error "remote_lookup", also for a remote not configured.
QString remoteURL(git_repository* repository, const QString& name);

// The HTTPS address of a GitHub SSH address ("git@<host>:" or
// "ssh://git@<host>/" and a path), spaces and tabs around it ignored; nothing
// for any other address.
std::optional<QString> gitHubHTTPSAddress(const QString& address);

// The remote, ready for a network operation: GitHub SSH addresses replaced by
// HTTPS ones for this handle only, and its fetch and push addresses checked
// against the writable folders when they are local. Throws GitError or
// LibGit2Error.
RemoteHandle openRemote(const QString& name, git_repository* repository, const QStringList& writableFolders);

// Readies an opened remote for a transfer as openRemote does: its local
// addresses checked, GitHub SSH addresses replaced for this handle only.
// Throws GitError or LibGit2Error.
void useTransferAddresses(git_remote* remote, const QStringList& writableFolders);

} // namespace duzudevi::LibGit2Repository
