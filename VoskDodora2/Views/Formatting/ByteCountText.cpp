#include "Views/Formatting/ByteCountText.h"

#include <QLocale>

#include <algorithm>

namespace vosk::ByteCountText {

QString fileSize(qint64 byteCount)
{
    // Decimal units, as the desktop's file managers count a file's size.
    return QLocale().formattedDataSize(std::max<qint64>(byteCount, 0), 1, QLocale::DataSizeSIFormat);
}

} // namespace vosk::ByteCountText
