#pragma once

#include <QString>

namespace duzudevi {

// Removes the file at the path; a missing file counts as removed. A symbolic
// link is removed itself, never its target. Throws FileSystemError, with the
// system's errno, on any other failure.
void removeFileIfPresent(const QString& path);

} // namespace duzudevi
