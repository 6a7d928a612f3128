#pragma once

#include "Foundation/FileDescriptor.h"

#include <QString>

// A push to a remote that is a folder on this computer writes that
// repository's objects and references. Its git folder is opened here without
// following a link and checked as that repository's own, so that the push's
// confinement can let it write there and nowhere else: a link inside that
// git folder still leads no write outside it.
namespace duzudevi::LocalRemoteGitFolder {

// The git folder of the repository at a local address (a bare repository's
// own folder, a working folder's ".git"); invalid for a network address.
// Throws GitError::refused when the way to it goes through a link or the
// repository's git folders lie elsewhere.
FileDescriptor open(const QString& address);

} // namespace duzudevi::LocalRemoteGitFolder
