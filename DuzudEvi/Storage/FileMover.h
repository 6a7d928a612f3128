#pragma once

#include <QString>

namespace duzudevi {

// Moves files and folders within one file system without ever replacing what
// lies at the target. Plain rename(2) silently replaces a file or an empty
// folder, so every move of stored state goes through here.
class FileMover {
public:
    // A move that fails rather than replace, as renameat2(2) with
    // RENAME_NOREPLACE: 0 on success, otherwise -1 with errno set.
    using NoReplaceRename = int (*)(const char* source, const char* target);

    // Tests pass a rename that fails the way a file system without
    // RENAME_NOREPLACE does.
    explicit FileMover(NoReplaceRename rename = &renameWithoutReplacing);

    // Throws FileSystemError (EEXIST when something is at the target); the
    // source then stays where it was. Where the file system cannot rename
    // without replacing (EINVAL, ENOSYS), a file is linked at the target and
    // then unlinked at the source, and a folder is renamed onto an empty
    // folder made for it at the target; both fail when the target is taken.
    void moveWithoutReplacing(const QString& source, const QString& target) const;

    // The system's renameat2 with RENAME_NOREPLACE.
    static int renameWithoutReplacing(const char* source, const char* target);

private:
    NoReplaceRename m_rename;
};

} // namespace duzudevi
