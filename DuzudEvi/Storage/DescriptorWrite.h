#pragma once

#include <QString>

#include <sys/types.h>

namespace duzudevi {

// Writes every byte to the open file, again after a signal cut a write
// short; throws FileSystemError("write") naming the path on failure.
void writeAllBytes(int descriptor, const char* bytes, ssize_t count, const QString& path);

} // namespace duzudevi
