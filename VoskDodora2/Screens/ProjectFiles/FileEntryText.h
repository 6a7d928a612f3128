#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// The words and symbol names that a files-browser entry is drawn with.
namespace vosk::FileEntryText {

// The size line of an entry: a file's size for a person; nothing for a
// folder (whatever size it reports) or a file without a size.
std::optional<QString> sizeText(bool isDirectory, std::optional<qint64> byteCount);

// "folder" for a folder, else the symbol the file's name calls for.
QString fileSymbol(const QString& name, bool isDirectory);

} // namespace vosk::FileEntryText
