#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace vosk {

// The text a project file's bytes hold, decoded without loss: UTF-8 (a
// leading UTF-8 byte order mark is dropped), then UTF-16 in the order its
// byte order mark gives, then UTF-16 little endian, then big endian.
// Nothing when no decoder takes every byte: such a file is not text.
//
// Bytes holding a NUL without a UTF-16 byte order mark are taken for binary,
// so UTF-16 without a byte order mark is read only when no code unit has a
// zero byte; plain ASCII written that way is not text here. An odd number
// of bytes is never UTF-16.
std::optional<QString> decodeProjectFileText(const QByteArray& bytes);

} // namespace vosk
