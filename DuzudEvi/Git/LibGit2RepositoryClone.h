#pragma once

#include "Git/GitRemoteAccess.h"

#include <QString>

// The two ways a repository comes into being: copied from a remote, or made
// empty.
namespace duzudevi::LibGit2Repository {

// Copies the remote's default branch into the destination folder with a
// working tree and the remote as "origin", signing in to GitHub over HTTPS
// with the access's token when asked. The remote's address is checked as a
// fetch checks it (a local one must lie inside the writable folders). The
// destination and its missing parents are made through no link below its
// project, and the clone writes only beneath it. The cloned repository is
// not kept open. Throws GitError, LibGit2Error
// ("clone_options_init", "clone") or CancelledError.
void clone(const QString& url, const QString& destination, const GitRemoteAccess& access);

// Makes an empty repository whose first branch is "main", making the folder
// and its missing parents through no link below its project and writing only
// beneath it; without a working folder when bare. A folder that already
// holds a repository is initialised again, so callers check first. Throws
// GitError for a folder that cannot be made so, LibGit2Error
// ("init_options_init", "repository_init").
void initialize(const QString& folder, bool bare);

} // namespace duzudevi::LibGit2Repository
