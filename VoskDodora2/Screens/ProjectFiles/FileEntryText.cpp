/*
 * Derives an entry's size line and symbol name from plain values, without touching the file
 * system.
 */
#include "Screens/ProjectFiles/FileEntryText.h"

#include "Views/Formatting/ByteCountText.h"
#include "Views/Symbols/FileIcons.h"

namespace vosk::FileEntryText {

std::optional<QString> sizeText(bool isDirectory, std::optional<qint64> byteCount)
{
    // Tests for a missing size, not for zero: an empty file still gets its text.
    if (isDirectory || !byteCount)
        return std::nullopt;
    return ByteCountText::fileSize(*byteCount);
}

QString fileSymbol(const QString& name, bool isDirectory)
{
    if (isDirectory)
        return QStringLiteral("folder");
    return FileIcons::symbolAndColor(name).symbol;
}

} // namespace vosk::FileEntryText
