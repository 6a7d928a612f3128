#pragma once

#include "Core/PublishFiles/PublishFile.h"

#include <QByteArray>
#include <QString>

#include <optional>

// A collected file's bytes, read again when its upload slot comes up.
namespace vosk::PublishFileContent {

// The whole file, opened without following a link; none when it is no
// longer a regular file, is gone, or its bytes' SHA-256 is not
// expectedSha256, so that nothing but the announced content is sent.
// Throws UserFacingError ("<path> could not be read.") when it cannot be
// opened or read for another reason.
std::optional<QByteArray> readUnchanged(const PublishFile& file, const QString& expectedSha256);

} // namespace vosk::PublishFileContent
