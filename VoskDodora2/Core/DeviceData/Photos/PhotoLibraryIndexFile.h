#pragma once

#include "Core/DeviceData/Photos/PhotoLibraryEntry.h"

#include <QString>
#include <vector>

namespace vosk {

// The file that keeps the library's ids across runs, as JSON written atomically.
namespace PhotoLibraryIndexFile {

// The entries kept in the file; none when it is missing. A file that cannot
// be decoded is set aside (kept beside it under another name) and reads as empty.
std::vector<PhotoLibraryEntry> load(const QString& path);

// Replaces the file whole; a failure is logged and the old file stays.
void save(const QString& path, const std::vector<PhotoLibraryEntry>& entries);

} // namespace PhotoLibraryIndexFile
} // namespace vosk
