/*
 * Parses the bookmark setting once, on the first call of defaults(), and hands out the same list
 * afterwards.
 */
#include "Core/Browser/BrowserBookmark.h"

namespace vosk {

const QList<BrowserBookmark>& BrowserBookmark::defaults()
{
    static const QList<BrowserBookmark> bookmarks = fromSetting(QStringLiteral(TARNWICK_BROWSER_BOOKMARKS));
    return bookmarks;
}

QList<BrowserBookmark> BrowserBookmark::fromSetting(const QString& setting)
{
    QList<BrowserBookmark> bookmarks;
    for (const QString& entry : setting.split(u'|', Qt::SkipEmptyParts)) {
        // The first "=" ends the title, so later ones stay in the address, as in a query. None at
        // all (-1) or one at the start (0) drops the entry.
        const qsizetype equals = entry.indexOf(u'=');
        const QString title = entry.left(equals).trimmed();
        const QUrl url(entry.mid(equals + 1).trimmed(), QUrl::StrictMode);
        if (equals <= 0 || title.isEmpty() || !url.isValid() || url.scheme() != u"https" || url.host().isEmpty())
            continue;
        bookmarks.append({title, url});
    }
    return bookmarks;
}

} // namespace vosk
