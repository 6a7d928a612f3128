#pragma once

#include <QString>

namespace duzudevi {

// Makes the folder that holds the path durable: a name just given, taken or
// made there (a rename into place, a new folder) survives a crash of the
// system once this returns true. A file's own bytes need their own sync.
bool syncFolderHolding(const QString& path);

} // namespace duzudevi
