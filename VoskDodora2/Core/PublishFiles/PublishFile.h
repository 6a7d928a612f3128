#pragma once

#include "Core/PublishFiles/PublishFilesError.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <optional>
#include <vector>

namespace vosk {

// One file of a web app to publish.
struct PublishFile {
    // Relative to the web app's folder, "/" between components, no leading "/".
    QString path;
    // The file on disk as the walk found it; the bytes are read from here.
    QUrl url;
    // As the file system reports it; 0 when it cannot be told.
    qint64 size = 0;
    // Lower-case hexadecimal SHA-256 of the bytes, 64 digits.
    QString sha256;

    bool operator==(const PublishFile&) const = default;

    // At most this many files are published.
    static constexpr int maximumFileCount = 2000;
    // The most bytes of one file, and of all files together (the value itself is allowed).
    static constexpr qint64 maximumBytes = 104'857'600;

    // Folders never entered, at any depth.
    static const std::vector<QString>& skippedFolderNames();

    // The files of the web app in the folder, sorted by path, read and
    // hashed on a worker thread. A container is what "isContainer" says, or,
    // when it is absent, a folder with a "Dockerfile" directly inside; a
    // static site needs a top-level "index.html". Inside a git repository the
    // repository's ignore rules leave files out. Throws PublishFilesError.
    static QCoro::Task<std::vector<PublishFile>> collect(QString folder, std::optional<bool> isContainer);

    // Whether the folder has a page to publish: an "index.html", else a
    // "Dockerfile", directly inside (a file or a folder; only existence counts).
    static bool hasSiteEntry(const QString& folder);
};

} // namespace vosk
