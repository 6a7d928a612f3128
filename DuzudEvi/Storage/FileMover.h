#pragma once

#include <QString>

namespace duzudevi {

// Moves files and folders within one file system without ever replacing what
// lies at the target. Plain rename(2) silently replaces a file or an empty
// folder, so every move of stored state goes through here.
class FileMover {
public:
    // Throws FileSystemError (EEXIST when something is at the target); the
    // source then stays where it was. A file system that cannot move without
    // replacing fails as well instead of falling back to a replacing move.
    static void moveWithoutReplacing(const QString& source, const QString& target);
};

} // namespace duzudevi
