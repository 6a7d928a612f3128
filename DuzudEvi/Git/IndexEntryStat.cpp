/*
 * Decides from stat data alone whether a working file still equals its index entry. Every
 * condition must hold, so a single mismatch, flag or doubtful time gives false, which means "not
 * proven" and not "changed".
 */
#include "Git/IndexEntryStat.h"

#include <cstdint>

namespace duzudevi::LibGit2Repository {

namespace {

// The mode libgit2 gives a working file; 0 for what it never trusts.
uint32_t comparedFileMode(mode_t mode)
{
    // Only the owner's execute bit counts: 0664 becomes 0644, and 0700 becomes 0755.
    if (S_ISREG(mode))
        return S_IFREG | ((mode & S_IXUSR) != 0 ? 0755 : 0644);
    if (S_ISLNK(mode))
        return S_IFLNK;
    return 0;
}

bool sameRecordedTime(const git_index_time& recorded, const timespec& actual)
{
    // The index keeps 32-bit times, so the file's wider values are cut the same way before
    // comparing.
    return recorded.seconds == int32_t(actual.tv_sec) && recorded.nanoseconds == uint32_t(actual.tv_nsec);
}

// Entries git must check whatever their stat data say.
bool flaggedForAnotherLook(const git_index_entry& entry)
{
    return (entry.flags_extended & (GIT_INDEX_ENTRY_INTENT_TO_ADD | GIT_INDEX_ENTRY_SKIP_WORKTREE)) != 0
           || (entry.flags & GIT_INDEX_ENTRY_VALID) != 0 || entry.mode == GIT_FILEMODE_COMMIT;
}

} // namespace

bool statProvesUnchanged(const git_index_entry& entry, const struct stat& status, timespec indexWritten)
{
    const uint32_t mode = comparedFileMode(status.st_mode);
    // A mode of 0 never proves anything, even if the entry's is 0 too. Sizes compare modulo 2^32.
    // The last test is strict on whole seconds: with the index written at 100.9, a file changed at
    // 100.2 fails and one changed at 99.8 passes.
    return !flaggedForAnotherLook(entry) && mode != 0 && mode == entry.mode
           && uint32_t(status.st_size) == entry.file_size && sameRecordedTime(entry.mtime, status.st_mtim)
           && sameRecordedTime(entry.ctime, status.st_ctim) && uint32_t(status.st_ino) == entry.ino
           && status.st_uid == entry.uid && status.st_gid == entry.gid
           && status.st_mtim.tv_sec < indexWritten.tv_sec;
}

} // namespace duzudevi::LibGit2Repository
