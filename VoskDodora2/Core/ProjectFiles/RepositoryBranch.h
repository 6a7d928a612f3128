#pragma once

#include <QString>

#include <optional>

namespace vosk {

// The current branch of the working copy in a folder, read from the HEAD
// file of its ".git" folder: the branch after "ref: refs/heads/" (slashes
// kept, possibly empty), else the first seven characters of a detached
// commit. Nothing when HEAD is missing, empty, not UTF-8, not a regular file
// or unreasonably large, and for a ".git" that is a file. One small read,
// never cached; never fails.
namespace RepositoryBranch {

std::optional<QString> read(const QString& folder);

} // namespace RepositoryBranch

} // namespace vosk
