#pragma once

#include "Foundation/FileDescriptor.h"

#include <QString>

#include <fcntl.h>
#include <optional>

// Where the app finds a repository's folder on the disk. The agent's
// commands may swap any folder below a project folder for a symbolic link
// (the project folder itself the sandbox binds in place, so it stays), so
// only the links above the project folder, which are the person's, are
// resolved; the way from the project folder's own name down is taken as
// written and opened without following a link, so a project folder that is
// itself a link is not written through either.
namespace duzudevi::RepositoryPlace {

// The folder's place: the folders above its project folder with links
// resolved, then the rest of the path as written. Absent when, its links resolved, the folder lies
// outside its project.
std::optional<QString> of(const QString& folder);

// The folder (O_PATH), opened beneath the folder of the chat's that holds
// it (HeldFolders; its project is held first when no folder is yet), no
// link followed below it; a folder outside every held one is opened at its
// place. With a relative path below it, the folder there, entered the same
// way. Invalid, with errno set, when a component is a link, missing or no
// folder.
FileDescriptor openFolder(const QString& folder, const QString& below = {}, int flags = O_PATH | O_DIRECTORY | O_CLOEXEC);

// The same, first making each missing folder below the held one (as mkdir
// does, with the umask), never through a link.
FileDescriptor makeFolder(const QString& folder);

} // namespace duzudevi::RepositoryPlace
