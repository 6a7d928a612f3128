#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUrl>

#include <optional>

// The start page's icons on disk: one PNG file per site, named by the host,
// in a folder of the app's data. A file's modification date is the icon's
// age. Every call does file work: call it off the main thread.
namespace vosk::BookmarkIconCache {

inline const QString folderName = QStringLiteral("BookmarkIcons");

// Icons younger than this are not fetched again.
inline constexpr qint64 freshSeconds = 7 * 24 * 60 * 60;

struct Entry {
    QByteArray bytes;
    QDateTime modified;
};

// The site's file in the folder ("example.com.png", the host as the network
// writes it); none for an address without a host.
std::optional<QString> filePath(const QString& folder, const QUrl& address);

// The file's bytes and modification date; none for a missing or unreadable
// file.
std::optional<Entry> read(const QString& path);

// Whether an icon written at `modified` needs fetching again at `now`.
bool isStale(const QDateTime& modified, const QDateTime& now);

// Writes the bytes atomically, making the folder if needed; false when that
// fails.
bool write(const QString& path, const QByteArray& bytes);

} // namespace vosk::BookmarkIconCache
