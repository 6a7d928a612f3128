#pragma once

#include <QString>
#include <QtGlobal>

// A file's size for a person, as the desktop's file managers write it.
namespace vosk::ByteCountText {

// Decimal units with one decimal ("1.5 kB"); a negative (unreadable) size
// shows as zero.
QString fileSize(qint64 byteCount);

} // namespace vosk::ByteCountText
