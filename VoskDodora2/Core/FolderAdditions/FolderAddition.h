#pragma once

#include <QString>

#include <optional>

namespace vosk {

// What the person adds to a folder; the raw value is also the "addition"
// property of the analytics events.
enum class FolderAddition {
    file,
    folder,
    files,
    photos,
};

QString rawValue(FolderAddition addition);
// None for any text other than the four raw values.
std::optional<FolderAddition> folderAdditionFromRawValue(const QString& rawValue);

} // namespace vosk
