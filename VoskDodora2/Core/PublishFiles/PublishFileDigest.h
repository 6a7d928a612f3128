#pragma once

#include <QString>

#include <optional>

namespace vosk::PublishFileDigest {

// The lower-case hexadecimal SHA-256 of the regular file's bytes, read in
// pieces so that memory stays small; none when it cannot be opened or read.
// A symbolic link is never followed. Any thread.
std::optional<QString> sha256Hex(const QString& path);

} // namespace vosk::PublishFileDigest
