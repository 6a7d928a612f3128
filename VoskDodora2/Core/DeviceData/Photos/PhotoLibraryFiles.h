#pragma once

#include "Core/DeviceData/Photos/PhotoMediaType.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace vosk {

// The media files below the library's folders, found and read without ever
// leaving those folders: links are neither followed nor read.
namespace PhotoLibraryFiles {

struct FoundFile {
    QString path;
    PhotoMediaType mediaType = PhotoMediaType::photo;
    qint64 size = 0;
    // Milliseconds since 1970.
    qint64 modified = 0;

    bool operator==(const FoundFile&) const = default;
};

// JPEG, PNG and HEIC pictures; MOV, MP4 and M4V videos; by the extension.
std::optional<PhotoMediaType> mediaTypeOfPath(const QString& path);

// The folders that exist, with their links resolved, each once, a folder
// inside another left out.
QStringList realFolders(const QStringList& folders);

// Every media file below the folders (which must be real), hidden ones left out.
std::vector<FoundFile> walk(const QStringList& realFolders);

// The folders directly inside the real folders, hidden ones and links left out.
QStringList albumFolders(const QStringList& realFolders);

// True when the path lies below one of the real folders.
bool liesIn(const QString& path, const QStringList& realFolders);

// The bytes of a regular file below one of the real folders, at most
// maxBytes of them from its start (none: all); none when the path is a link,
// leads outside the folders or cannot be read.
std::optional<QByteArray> read(const QString& path, const QStringList& realFolders,
                               std::optional<qint64> maxBytes = std::nullopt);

} // namespace PhotoLibraryFiles
} // namespace vosk
