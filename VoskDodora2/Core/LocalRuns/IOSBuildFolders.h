#pragma once

#include "Core/Repositories/ScopedRepository.h"

#include <QString>

// Where a repository's iOS build state is kept: its key names its derived
// data, its stored simulator pick and its simulators.
namespace vosk::LocalIOSRuns {

// The run configuration's asset namespace when it can name one folder,
// else 24 hexadecimal digits of the SHA-256 of the repository's path, so
// that a key never names a folder outside the caches.
QString repositoryKey(const ScopedRepository& repository);
// The key of a path: its first 12 SHA-256 bytes in lowercase hexadecimal.
QString pathKey(const QString& path);
// "DerivedData/<key>" in the app's caches folder.
QString derivedDataFolder(const QString& key);

} // namespace vosk::LocalIOSRuns
