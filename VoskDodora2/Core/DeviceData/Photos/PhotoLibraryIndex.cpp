/*
 * Keeps the library's entries in memory, sorted newest first, and answers queries from them.
 * refresh() has to run before the rest, because it loads the saved entries and fills the real
 * folders and album ids the other methods use. It matches files to old entries by path and reads
 * only what changed, through readEntry(). add() places a single new file without a walk. The
 * lookup by id holds positions in the sorted vector, so whatever inserts or reorders entries must
 * call rebuildLookup() afterwards.
 */
#include "Core/DeviceData/Photos/PhotoLibraryIndex.h"

#include "Core/DeviceData/Photos/PhotoLibraryFiles.h"
#include "Core/DeviceData/Photos/PhotoLibraryIndexFile.h"
#include "Core/DeviceData/Photos/PhotoMetadataReader.h"
#include "Core/DeviceData/Photos/PhotoPictureReader.h"
#include "Foundation/Paths.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFileInfo>
#include <QUuid>
#include <algorithm>

namespace vosk {

namespace {

using duzudevi::Date;

// A JPEG's metadata and size sit in its first segments, well inside this;
// other files, and JPEGs whose head does not tell, are read whole.
constexpr qint64 jpegHeadBytes = 512 * 1024;

// Looks at the name alone and decides only how much of the file is read first.
bool isJpeg(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == u"jpg" || suffix == u"jpeg";
}

QString newID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

// Newest first; items without a date after all dated ones; the path breaks ties.
bool isNewer(const PhotoAsset& first, const PhotoAsset& second)
{
    // Two items without a date count as equal here and go on to the path. The sort and the search
    // in add() both need this one consistent order.
    if (first.created != second.created) {
        // The two differ, so at most one date is missing here, and the dated item comes first.
        if (!first.created || !second.created)
            return first.created.has_value();
        return *first.created > *second.created;
    }
    return first.path < second.path;
}

bool matches(const PhotoAsset& asset, const PhotoQuery& query, PhotoMediaType mediaType)
{
    if (asset.mediaType != mediaType)
        return false;
    // The start is included and the end is not, so neighbouring ranges never share an item. An
    // item without a date fails as soon as either bound is set.
    if (query.from && (!asset.created || *asset.created < *query.from))
        return false;
    if (query.to && (!asset.created || !(*asset.created < *query.to)))
        return false;
    return !query.favoritesOnly || asset.isFavorite;
}

} // namespace

PhotoLibraryIndex::PhotoLibraryIndex(QString indexFile, std::shared_ptr<const VideoProbe> videoProbe)
    : m_indexFile(std::move(indexFile))
    , m_videoProbe(std::move(videoProbe))
{
}

void PhotoLibraryIndex::refresh(const PhotoLibraryFolders& folders)
{
    bool changed = false;
    // The file is read once per object; later calls compare with the entries in memory.
    if (!m_loaded) {
        m_entries = PhotoLibraryIndexFile::load(m_indexFile);
        m_loaded = true;
    }
    m_realFolders = PhotoLibraryFiles::realFolders(folders.folders);
    // The pointers lead into m_entries, so that vector must stay untouched until the loop over the
    // files is done.
    QHash<QString, const PhotoLibraryEntry*> known;
    for (const PhotoLibraryEntry& entry : m_entries)
        known.insert(entry.asset.path, &entry);
    std::vector<PhotoLibraryEntry> current;
    for (const PhotoLibraryFiles::FoundFile& file : PhotoLibraryFiles::walk(m_realFolders)) {
        const PhotoLibraryEntry* old = known.value(file.path);
        // An entry marked unreadable is kept as well, so such a file is not tried again until its
        // size or time changes.
        if (old && old->size == file.size && old->modified == file.modified && old->asset.mediaType == file.mediaType) {
            current.push_back(*old);
            continue;
        }
        changed = true;
        // A changed file keeps its id and its added date, so ids given out earlier still find it.
        // A renamed file has no entry under its new path and counts as new.
        current.push_back(readEntry(file.path, file.mediaType, file.size, file.modified, old ? old->asset.id : newID(),
                                    old ? old->added : Date::now()));
    }
    // New and changed files have set the flag already; files that are gone show only in the count.
    // With 10 entries, one file deleted and nothing else changed, 9 are compared with 10.
    changed = changed || current.size() != m_entries.size();
    m_entries = std::move(current);
    std::sort(m_entries.begin(), m_entries.end(),
              [](const PhotoLibraryEntry& first, const PhotoLibraryEntry& second) { return isNewer(first.asset, second.asset); });
    rebuildLookup();
    m_albumFolders.clear();
    for (const QString& folder : PhotoLibraryFiles::albumFolders(m_realFolders))
        m_albumFolders.insert(albumID(folder), folder);
    if (changed)
        PhotoLibraryIndexFile::save(m_indexFile, m_entries);
}

// Relies on m_realFolders, because pictures are read only from below those folders. Contents that
// cannot be read still give an entry, with readable false and the file's own date.
PhotoLibraryEntry PhotoLibraryIndex::readEntry(const QString& path, PhotoMediaType mediaType, qint64 size,
                                               qint64 modified, const QString& id, Date added) const
{
    PhotoLibraryEntry entry;
    entry.size = size;
    entry.modified = modified;
    entry.added = added;
    PhotoAsset& asset = entry.asset;
    asset.id = id;
    asset.path = path;
    asset.mediaType = mediaType;
    const Date fileDate = Date::fromUnixSeconds(double(modified) / 1000);
    if (mediaType == PhotoMediaType::video) {
        // Without a probe, or when it finds nothing, the video stays in the index but keeps the
        // default size, duration and position.
        const std::optional<VideoFacts> facts = m_videoProbe ? m_videoProbe->probe(path) : std::nullopt;
        entry.readable = facts.has_value();
        asset.created = facts && facts->created ? facts->created : fileDate;
        if (facts) {
            asset.width = facts->width;
            asset.height = facts->height;
            asset.duration = facts->duration;
            asset.latitude = facts->latitude;
            asset.longitude = facts->longitude;
        }
        return entry;
    }
    std::optional<QByteArray> bytes = PhotoLibraryFiles::read(path, m_realFolders,
                                                              isJpeg(path) ? std::optional(jpegHeadBytes) : std::nullopt);
    std::optional<QSize> shown = bytes ? PhotoPictureReader::uprightSize(*bytes) : std::nullopt;
    // Reads again only if the first read really stopped short. A JPEG of 300 KB was already whole
    // and is not retried; one of 4 MB was cut at 524,288 bytes and is now read to its end.
    if (bytes && !shown && bytes->size() < entry.size) {
        bytes = PhotoLibraryFiles::read(path, m_realFolders);
        shown = bytes ? PhotoPictureReader::uprightSize(*bytes) : std::nullopt;
    }
    const PhotoMetadata metadata = bytes ? PhotoMetadataReader::read(*bytes) : PhotoMetadata();
    // For a picture, readable means that its dimensions could be told; missing metadata does not
    // count against it.
    entry.readable = shown.has_value();
    asset.created = metadata.taken.value_or(fileDate);
    asset.width = shown ? shown->width() : 0;
    asset.height = shown ? shown->height() : 0;
    asset.isFavorite = metadata.isFavorite;
    asset.latitude = metadata.latitude;
    asset.longitude = metadata.longitude;
    return entry;
}

void PhotoLibraryIndex::rebuildLookup()
{
    m_byID.clear();
    for (std::size_t index = 0; index < m_entries.size(); ++index)
        m_byID.insert(m_entries[index].asset.id, index);
}

std::vector<PhotoAsset> PhotoLibraryIndex::fetch(const PhotoQuery& query, PhotoMediaType mediaType) const
{
    const bool knownAlbum = query.albumID && (m_albumFolders.contains(*query.albumID)
                                              || *query.albumID == favoritesAlbumID || *query.albumID == videosAlbumID);
    std::vector<PhotoAsset> found;
    for (const PhotoLibraryEntry& entry : m_entries) {
        // Checked before an item is added, so a limit of zero or less gives nothing. As the
        // entries are sorted, stopping here leaves the newest matches.
        if (found.size() >= std::size_t(std::max(query.limit, 0)))
            break;
        // isInAlbum() is asked only about known albums, so its folder lookup cannot come up empty.
        if (!matches(entry.asset, query, mediaType) || (knownAlbum && !isInAlbum(entry, *query.albumID)))
            continue;
        found.push_back(entry.asset);
    }
    return found;
}

bool PhotoLibraryIndex::isInAlbum(const PhotoLibraryEntry& entry, const QString& albumID) const
{
    if (albumID == favoritesAlbumID)
        return entry.asset.isFavorite;
    if (albumID == videosAlbumID)
        return entry.asset.mediaType == PhotoMediaType::video;
    // Counts files at any depth, so a picture two folders down still belongs to the album of the
    // top one.
    return PhotoLibraryFiles::liesIn(entry.asset.path, {m_albumFolders.value(albumID)});
}

const PhotoLibraryEntry* PhotoLibraryIndex::entry(const QString& id) const
{
    const auto found = m_byID.constFind(id);
    // The pointer leads into m_entries and holds only until the next refresh() or add().
    return found == m_byID.cend() ? nullptr : &m_entries[*found];
}

std::vector<AlbumRecord> PhotoLibraryIndex::albums() const
{
    std::vector<AlbumRecord> albums;
    // The folders are listed from disk at this moment, while the counts come from the entries in
    // memory.
    for (const QString& folder : PhotoLibraryFiles::albumFolders(m_realFolders)) {
        AlbumRecord album {albumID(folder), duzudevi::Paths::lastComponent(folder), 0, 0, false};
        for (const PhotoLibraryEntry& entry : m_entries) {
            if (!PhotoLibraryFiles::liesIn(entry.asset.path, {folder}))
                continue;
            (entry.asset.mediaType == PhotoMediaType::photo ? album.count : album.videoCount) += 1;
        }
        albums.push_back(album);
    }
    AlbumRecord favorites {favoritesAlbumID, QStringLiteral("Favorites"), 0, 0, true};
    AlbumRecord videos {videosAlbumID, QStringLiteral("Videos"), 0, 0, true};
    for (const PhotoLibraryEntry& entry : m_entries) {
        const bool isPhoto = entry.asset.mediaType == PhotoMediaType::photo;
        if (entry.asset.isFavorite)
            (isPhoto ? favorites.count : favorites.videoCount) += 1;
        if (!isPhoto)
            videos.videoCount += 1;
    }
    // The two made albums appear only when they hold something, whereas an empty folder is listed
    // with zero counts.
    for (const AlbumRecord& smart : {favorites, videos}) {
        if (smart.count + smart.videoCount > 0)
            albums.push_back(smart);
    }
    return albums;
}

// An extension that is not known is indexed as a photo. The file has to lie below the folders of
// the last refresh, or a picture's bytes are not read.
QString PhotoLibraryIndex::add(const QString& path)
{
    const QFileInfo info(path);
    const std::optional<PhotoMediaType> type = PhotoLibraryFiles::mediaTypeOfPath(path);
    PhotoLibraryEntry entry = readEntry(path, type.value_or(PhotoMediaType::photo), info.size(),
                                        info.lastModified().toMSecsSinceEpoch(), newID(), Date::now());
    // Taken before the entry is moved into the vector, which may leave its strings empty.
    const QString id = entry.asset.id;
    // The vector is sorted already, so a binary search finds the place. Every later entry then
    // shifts by one, which is why the lookup is rebuilt.
    const auto place = std::lower_bound(m_entries.begin(), m_entries.end(), entry,
                                        [](const PhotoLibraryEntry& first, const PhotoLibraryEntry& second) {
                                            return isNewer(first.asset, second.asset);
                                        });
    m_entries.insert(place, std::move(entry));
    rebuildLookup();
    PhotoLibraryIndexFile::save(m_indexFile, m_entries);
    return id;
}

// Opaque and stable: the model cannot make a path from it.
QString PhotoLibraryIndex::albumID(const QString& folder)
{
    // Sixteen hex digits are the first 8 bytes of the hash. The same path gives the same id in
    // every run, a moved folder gets another, and the prefix keeps ids apart from "favorites" and
    // "videos".
    const QByteArray digest = QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha256);
    return QStringLiteral("album-") + QString::fromLatin1(digest.toHex().left(16));
}

} // namespace vosk
