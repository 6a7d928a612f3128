#pragma once

#include "Core/Browser/BookmarkIconFetch.h"
#include "Core/Browser/BrowserBookmark.h"
#include "Foundation/HttpClient.h"

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>

#include <functional>
#include <optional>

namespace vosk {

// The icons of the start page's bookmarks, shared by every start page: each
// bookmark's icon is asked for once per run, shown from the disk cache at
// once, and fetched from the site when the cache is missing or a week old.
// An icon that could not be had stays absent until the next run. Main thread.
class BrowserBookmarkIcons : public QObject {
    Q_OBJECT

public:
    using Clock = std::function<QDateTime()>;

    // The store of the app's start pages, caching in the app's data folder.
    static BrowserBookmarkIcons& shared();

    // Caches in the folder (none: no cache), ages files on the clock.
    BrowserBookmarkIcons(std::optional<QString> cacheFolder, Clock clock, BookmarkIconFetch::Limits limits = {},
                         QObject* parent = nullptr);

    // Starts the icon of every bookmark not asked for yet in this run, and
    // returns at once.
    void load(const QList<BrowserBookmark>& bookmarks);

    // The bookmark's icon; none before it arrived or when there is none.
    std::optional<QImage> icon(const QString& bookmarkID) const;

signals:
    // A new icon for the bookmark; `fetched` for one that replaced what the
    // tile showed after a fetch (shown with a short fade), false for one from
    // the cache (shown at once).
    void iconChanged(const QString& bookmarkID, bool fetched);

private:
    QCoro::Task<> loadIcon(BrowserBookmark bookmark);
    void setIcon(const QString& bookmarkID, const QImage& image, bool fetched);

    std::optional<QString> m_cacheFolder;
    Clock m_clock;
    BookmarkIconFetch::Limits m_limits;
    duzudevi::HttpClient m_client;
    QHash<QString, QImage> m_icons;
    QSet<QString> m_started;
};

} // namespace vosk
