#pragma once

#include <QString>

namespace duzudevi {

// Makes the folder and every missing folder above it; an existing folder
// counts as made. Throws FileSystemError, with the system's errno, on the
// first failure (a file in the way, no permission).
void makeMissingFolders(const QString& folder);

} // namespace duzudevi
