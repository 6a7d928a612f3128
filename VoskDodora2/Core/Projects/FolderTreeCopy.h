#pragma once

#include <QString>

// Copies picked items into the projects folder. Folders are walked, symbolic
// links are copied as links (never followed, so a link to a private file
// stays a link), regular files byte for byte with their permission bits;
// sockets, pipes and devices are left out. Nothing is ever replaced.
namespace vosk::FolderTreeCopy {

// The item at source becomes the target, which must not exist. Throws
// duzudevi::FileSystemError (EEXIST when something is at a target path);
// what was copied before a failure stays.
void copyItem(const QString& source, const QString& target);

} // namespace vosk::FolderTreeCopy
