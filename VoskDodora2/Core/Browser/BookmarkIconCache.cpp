/*
 * Maps a site's address to one PNG path, and reads, ages and writes the file there; nothing is
 * kept in memory between calls.
 */
#include "Core/Browser/BookmarkIconCache.h"

#include "Storage/StateFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vosk::BookmarkIconCache {

std::optional<QString> filePath(const QString& folder, const QUrl& address)
{
    const QString host = address.host(QUrl::FullyEncoded);
    if (folder.isEmpty() || host.isEmpty())
        return std::nullopt;
    return QDir(folder).filePath(host + QStringLiteral(".png"));
}

std::optional<Entry> read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QDateTime modified = QFileInfo(file).lastModified();
    if (!modified.isValid())
        return std::nullopt;
    return Entry{file.readAll(), modified};
}

bool isStale(const QDateTime& modified, const QDateTime& now)
{
    // An icon exactly seven days old is stale already; a modification date in the future gives a
    // negative age and counts as fresh.
    return modified.secsTo(now) >= freshSeconds;
}

bool write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The helper's result tests true on failure, hence the negation.
    return !duzudevi::StateFile::writeAtomically(path, bytes);
}

} // namespace vosk::BookmarkIconCache
