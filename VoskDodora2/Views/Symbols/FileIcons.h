#pragma once

#include "Views/Symbols/StandardColor.h"

#include <QString>

// The icon of a file in a list (artifacts, commits, the project's files):
// a system symbol and its tint, chosen from the file's name or extension.
namespace vosk::FileIcons {

struct FileIcon {
    QString symbol;
    StandardColor color = StandardColor::secondary;

    bool operator==(const FileIcon&) const = default;
};

// From a file name or path; only the last component counts, in lower case.
// Pure: callable from any thread.
FileIcon symbolAndColor(const QString& fileNameOrPath);

// Whether the extension (without its dot, any case) has an icon of its own.
bool knowsExtension(QStringView extension);

} // namespace vosk::FileIcons
