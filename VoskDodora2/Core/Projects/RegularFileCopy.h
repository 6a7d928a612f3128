#pragma once

#include "Foundation/FileDescriptor.h"

#include <QString>

// Copies one regular file without ever replacing what lies at the
// destination. The bytes go to a temporary name beside the destination first
// and are then moved into place without replacing, so a copy cut short never
// has the final name.
namespace vosk::RegularFileCopy {

enum class LinkAtSource {
    // A link at the source fails the copy; for names read from files that
    // others may have written.
    refuse,
    // The file the link points to is copied; for items the person picked.
    follow,
};

// The regular file at source, open for reading. Throws
// duzudevi::FileSystemError when it cannot be opened, or
// duzudevi::UserFacingError when it is not a regular file.
duzudevi::FileDescriptor openSource(const QString& source, LinkAtSource links);

// Throws duzudevi::FileSystemError (EEXIST when something is at the
// destination), or duzudevi::UserFacingError when the source is not a
// regular file. The destination's folder must exist.
void copy(const QString& source, const QString& destination, LinkAtSource links);

} // namespace vosk::RegularFileCopy
