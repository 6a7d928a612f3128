#pragma once

#include <QHash>
#include <QImage>
#include <QString>

namespace vosk {

// The blurred pictures of the rows that rise into the thread list's top
// fade. Only rows in the fade zone are blurred, and each row's picture is
// blurred again only when the row looks different or its radius changes by a
// whole pixel, so scrolling through the zone costs a blur per row and step.
class ThreadRowBlurCache {
public:
    // The row's picture blurred by the radius rounded to whole pixels; a
    // null image when that is 0 (the row is drawn sharp, as it is). The
    // image key changes whenever the row's picture does (QImage::cacheKey).
    QImage blurred(const QString& rowKey, const QImage& rowImage, double radius);
    // Rows that left the list.
    void forget(const QString& rowKey) { m_entries.remove(rowKey); }
    void clear() { m_entries.clear(); }

    int blurCount() const { return m_blurCount; }
    qsizetype size() const { return m_entries.size(); }

private:
    struct Entry {
        qint64 imageKey = 0;
        int radius = 0;
        QImage blurred;
    };
    QHash<QString, Entry> m_entries;
    int m_blurCount = 0;
};

} // namespace vosk
