#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

namespace duzudevi {

// The bytes of one regular file for the file tools. A pipe, device or socket
// is refused before it is opened, so no read can block or run on without end;
// the open file is checked again, so what is read is what was checked, and it
// is read only when the place it was opened at passes the caller's reach
// check; no more than the limit and one byte are ever read, whatever size the
// file claims or grows to.
struct RegularFileRead {
    enum class Status { read, missing, folder, notRegularFile, tooLarge, outsideReach, failed };
    // Whether the file may be read, given the real path it was opened at.
    using ReachCheck = std::function<bool(const QString& openedPath)>;

    Status status = Status::failed;
    QByteArray bytes;
    // tooLarge: the size found, at least one byte above the limit.
    qint64 size = 0;
    // missing and failed: the system's sentence for the failure, and the
    // same with the call and the error number for the log.
    QString errorDescription;
    QString errorDetail;

    // Follows links; nothing is opened unless the path names a regular file.
    static RegularFileRead read(const QString& path, std::optional<qint64> byteLimit, const ReachCheck& mayRead);
};

} // namespace duzudevi
