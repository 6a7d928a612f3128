/*
 * Loads bookmark icons in two steps, disk cache first and network second, and announces each one
 * it gets. load() starts one loadIcon() task per new bookmark id; the task decodes what it reads
 * or fetches, setIcon() keeps the image and signals, and icon() serves it from memory. Disk work
 * runs in the background on captured copies, so it needs nothing from the object.
 */
#include "Core/Browser/BrowserBookmarkIcons.h"

#include "Core/Application/AppDirectories.h"
#include "Core/Browser/BookmarkIconCache.h"
#include "Foundation/BackgroundWork.h"
#include "Foundation/TaskLauncher.h"

#include <QBuffer>
#include <QDir>
#include <QPointer>

namespace vosk {

namespace {

std::optional<BookmarkIconCache::Entry> readCache(const std::optional<QString>& path)
{
    return path ? BookmarkIconCache::read(*path) : std::nullopt;
}

QByteArray pngOf(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return {};
    return bytes;
}

} // namespace

// Allocated once and not deleted, so its destructor does not run at exit.
BrowserBookmarkIcons& BrowserBookmarkIcons::shared()
{
    static BrowserBookmarkIcons* icons = new BrowserBookmarkIcons(
        QDir(AppDirectories::applicationSupport()).filePath(BookmarkIconCache::folderName),
        [] { return QDateTime::currentDateTimeUtc(); });
    return *icons;
}

BrowserBookmarkIcons::BrowserBookmarkIcons(std::optional<QString> cacheFolder, Clock clock,
                                           BookmarkIconFetch::Limits limits, QObject* parent)
    : QObject(parent)
    , m_cacheFolder(std::move(cacheFolder))
    , m_clock(std::move(clock))
    , m_limits(limits)
{
}

void BrowserBookmarkIcons::load(const QList<BrowserBookmark>& bookmarks)
{
    for (const BrowserBookmark& bookmark : bookmarks) {
        if (m_started.contains(bookmark.id()))
            continue;
        // Marked before the task starts and not unmarked on failure, so an id that comes again,
        // even within one list, starts no second task.
        m_started.insert(bookmark.id());
        duzudevi::launchTask(this, QStringLiteral("bookmark_icon"), [this, bookmark] { return loadIcon(bookmark); });
    }
}

std::optional<QImage> BrowserBookmarkIcons::icon(const QString& bookmarkID) const
{
    const auto found = m_icons.constFind(bookmarkID);
    if (found == m_icons.cend())
        return std::nullopt;
    return *found;
}

// Takes the bookmark by value because the coroutine can outlive the caller's list.
QCoro::Task<> BrowserBookmarkIcons::loadIcon(BrowserBookmark bookmark)
{
    QPointer<BrowserBookmarkIcons> self(this);
    const std::optional<QString> path
        = m_cacheFolder ? BookmarkIconCache::filePath(*m_cacheFolder, bookmark.url) : std::nullopt;
    std::function<std::optional<BookmarkIconCache::Entry>()> reading = [path] { return readCache(path); };
    const std::optional<BookmarkIconCache::Entry> cached = co_await duzudevi::runInBackground(std::move(reading));
    // The object can be destroyed during an await, so self is checked before members are used
    // again.
    if (!self)
        co_return;
    if (cached) {
        if (const QImage image = QImage::fromData(cached->bytes); !image.isNull())
            setIcon(bookmark.id(), image, false);
        // A stale icon stays on show while its replacement is fetched, and remains if the fetch
        // fails.
        if (!BookmarkIconCache::isStale(cached->modified, m_clock()))
            co_return;
    }
    const std::optional<QByteArray> fetched
        = co_await BookmarkIconFetch::fetchIcon(QPointer<duzudevi::HttpClient>(&m_client), bookmark.url, m_limits);
    if (!self || !fetched)
        co_return;
    const QImage image = QImage::fromData(*fetched);
    if (image.isNull())
        co_return;
    setIcon(bookmark.id(), image, true);
    if (!path)
        co_return;
    // The decoded image is encoded again, so the cache gets PNG whatever format the site sent. If
    // encoding fails, nothing is written.
    std::function<bool()> writing = [path = *path, image] {
        const QByteArray png = pngOf(image);
        return !png.isEmpty() && BookmarkIconCache::write(path, png);
    };
    co_await duzudevi::runInBackground(std::move(writing));
}

// Stores before signalling, so a slot that calls icon() finds the new image.
void BrowserBookmarkIcons::setIcon(const QString& bookmarkID, const QImage& image, bool fetched)
{
    m_icons.insert(bookmarkID, image);
    emit iconChanged(bookmarkID, fetched);
}

} // namespace vosk
