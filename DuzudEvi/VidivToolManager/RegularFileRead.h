#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace duzudevi {

// The bytes of one regular file for the file tools. A pipe, device or socket
// is refused before it is opened, so no read can block or run on without end;
// the open file is checked again, so what is read is what was checked; and
// no more than the limit and one byte are ever read, whatever size the file
// claims or grows to.
struct RegularFileRead {
    enum class Status { read, missing, folder, notRegularFile, tooLarge, failed };

    Status status = Status::failed;
    QByteArray bytes;
    // tooLarge: the size found, at least one byte above the limit.
    qint64 size = 0;
    // missing and failed: the system's sentence for the failure, and the
    // same with the call and the error number for the log.
    QString errorDescription;
    QString errorDetail;

    // Follows links; nothing is opened unless the path names a regular file.
    static RegularFileRead read(const QString& path, std::optional<qint64> byteLimit);
};

} // namespace duzudevi
