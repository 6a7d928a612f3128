#pragma once

#include "Core/DeviceData/Photos/AlbumRecord.h"
#include "Core/DeviceData/Photos/PhotoLibraryEntry.h"
#include "Core/DeviceData/Photos/PhotoLibraryFolders.h"
#include "Core/DeviceData/Photos/PhotoQuery.h"
#include "Core/DeviceData/Photos/VideoProbe.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace vosk {

// The library's index of media files, kept in memory and in its file. It
// belongs to the library's worker thread: every call comes from there.
class PhotoLibraryIndex {
public:
    // The ids of the albums the library makes itself.
    static inline const QString favoritesAlbumID = QStringLiteral("favorites");
    static inline const QString videosAlbumID = QStringLiteral("videos");

    PhotoLibraryIndex(QString indexFile, std::shared_ptr<const VideoProbe> videoProbe);

    // Brings the index up to date with the folders: the index file is read
    // the first time; then each file whose size and modification time are
    // unchanged keeps what was read of it, others are read again, new ones
    // get a fresh id, and files that are gone (or no longer in the folders)
    // leave the index. The file is written when anything changed.
    void refresh(const PhotoLibraryFolders& folders);

    // Matching items of the media type, newest first, at most the limit. An
    // album id that names no album searches the whole library.
    std::vector<PhotoAsset> fetch(const PhotoQuery& query, PhotoMediaType mediaType) const;
    // None when no item has the id.
    const PhotoLibraryEntry* entry(const QString& id) const;
    std::vector<AlbumRecord> albums() const;
    // Indexes a file just put into one of the folders; its new id.
    QString add(const QString& path);

    // The folders of the last refresh, their links resolved.
    const QStringList& realFolders() const { return m_realFolders; }

private:
    PhotoLibraryEntry readEntry(const QString& path, PhotoMediaType mediaType, qint64 size, qint64 modified,
                                const QString& id, duzudevi::Date added) const;
    void rebuildLookup();
    bool isInAlbum(const PhotoLibraryEntry& entry, const QString& albumID) const;
    static QString albumID(const QString& folder);

    QString m_indexFile;
    std::shared_ptr<const VideoProbe> m_videoProbe;
    bool m_loaded = false;
    std::vector<PhotoLibraryEntry> m_entries;
    QHash<QString, std::size_t> m_byID;
    QStringList m_realFolders;
    // Album ids to their folders.
    QHash<QString, QString> m_albumFolders;
};

} // namespace vosk
