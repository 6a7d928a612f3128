/*
 * Reads the free disk space, through a replaceable reader, and the percentage in download output.
 */
#include "Core/LocalRuns/IOSSetupReadings.h"

#include <QDir>
#include <QRegularExpression>
#include <QStorageInfo>

#include <mutex>

namespace vosk::LocalIOSRuns {

namespace {

// The mutex guards the replaceable function, which may be set on one thread and read on another.
struct FreeSpaceReader {
    std::mutex mutex;
    std::function<std::optional<qint64>()> read;
};

FreeSpaceReader& freeSpaceReader()
{
    static FreeSpaceReader reader;
    return reader;
}

std::optional<qint64> homeVolumeFreeSpace()
{
    const QStorageInfo volume(QDir::homePath());
    // An unknown size is reported as none, so a caller can tell it from a full disk.
    if (!volume.isValid() || volume.bytesAvailable() < 0)
        return std::nullopt;
    return volume.bytesAvailable();
}

} // namespace

std::optional<qint64> freeDiskSpace()
{
    FreeSpaceReader& reader = freeSpaceReader();
    std::function<std::optional<qint64>()> read;
    {
        const std::scoped_lock lock(reader.mutex);
        read = reader.read;
    }
    // Called on a copy outside the lock, so a slow reader blocks nobody and one that calls
    // setFreeDiskSpaceReader() doesn't deadlock.
    return read ? read() : homeVolumeFreeSpace();
}

void setFreeDiskSpaceReader(std::function<std::optional<qint64>()> read)
{
    FreeSpaceReader& reader = freeSpaceReader();
    const std::scoped_lock lock(reader.mutex);
    reader.read = std::move(read);
}

std::optional<int> downloadPercent(const QString& chunk)
{
    static const QRegularExpression percentage(QStringLiteral("([0-9]+(?:\\.[0-9]+)?)\\s*%"));
    QRegularExpressionMatch last;
    // Keeps the newest figure: "10% ... 42.7%" ends with 42.7, which the cast below cuts to 42.
    for (QRegularExpressionMatchIterator matches = percentage.globalMatch(chunk); matches.hasNext();)
        last = matches.next();
    if (!last.hasMatch())
        return std::nullopt;
    bool read = false;
    const double value = last.captured(1).toDouble(&read);
    if (!read)
        return std::nullopt;
    return int(value);
}

} // namespace vosk::LocalIOSRuns
