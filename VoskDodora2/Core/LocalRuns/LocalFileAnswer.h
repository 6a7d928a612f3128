#pragma once

#include "Core/ProjectFiles/ProjectFileHandle.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace vosk {

// The app's own web server's answer to one request head: the bytes to send
// first (a whole answer, or the head of a file's), then, for a file, the
// part of it that follows.
struct LocalFileAnswer {
    QByteArray head;
    std::optional<ProjectFileHandle> file;
    qint64 offset = 0;
    qint64 length = 0;

    // The answer to a request head (decoded as UTF-8, without its closing
    // empty line) for files under the root, from a server on the port.
    static LocalFileAnswer to(const QByteArray& requestHead, const QString& root, quint16 port);
};

} // namespace vosk
