#pragma once

#include <QString>

#include <optional>

namespace vosk {

// Puts a copy of a picture into the person's pictures folder under a name
// not yet taken there ("photo.png", then "photo 2.png", ...), so that no
// earlier copy is replaced. Blocking (for a worker thread).
struct PicturesFolderCopy {
    // The path of the copy; none when it failed, with the reason.
    std::optional<QString> savedPath;
    QString error;

    // `source` is read as it is (it may be an opened file's descriptor path);
    // `fileName` names the copy.
    static PicturesFolderCopy save(const QString& source, const QString& fileName, const QString& folder);
    // The desktop's pictures folder.
    static QString defaultFolder();
};

} // namespace vosk
