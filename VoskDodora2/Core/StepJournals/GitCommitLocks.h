#pragma once

#include <QString>

namespace vosk {

// Removes the lock files a git commit killed midway leaves in the
// repository (its index, HEAD and branch locks), each beneath the
// repository: a ".git" swapped for a link fails the removal. Only for a
// repository no other writer of this app commits to at the time, as at the
// launch.
void removeKilledCommitLocks(const QString& repository);

} // namespace vosk
