#pragma once

#include <git2.h>
#include <sys/stat.h>

#include <ctime>

namespace duzudevi::LibGit2Repository {

// Whether a working file's stat data prove it unchanged since the index
// recorded it, so that libgit2, comparing the same data, would never look
// further: the mode libgit2 gives it, the size, both times to the
// nanosecond, the inode, the owner and the group, each cut to the width the
// index keeps, as libgit2 cuts them; the change time counts whatever
// core.trustctime says. A file changed in the second the index was written
// or later proves nothing (its next change may keep all of these).
bool statProvesUnchanged(const git_index_entry& entry, const struct stat& status, timespec indexWritten);

} // namespace duzudevi::LibGit2Repository
