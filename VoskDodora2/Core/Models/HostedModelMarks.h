#pragma once

#include "Core/Models/HostedModelListing.h"
#include "Core/Models/ModelIcon.h"

#include <QByteArray>
#include <QCoroTask>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUrl>

#include <chrono>
#include <optional>
#include <vector>

namespace vosk {

// The marks shown beside hosted models' names: the application's own
// "<icon>_symbol" images where they exist, else downloads from the listings'
// addresses, each address fetched once and kept on disk under the SHA-256 of
// the address. Lives on the main thread; the static functions may be called
// from any thread.
class HostedModelMarks : public QObject {
    Q_OBJECT

public:
    // A larger answer is refused, and its download ends as soon as it is
    // larger.
    static constexpr qint64 maximumMarkBytes = 524'288;
    // The longest a download may take, and stay silent.
    static std::chrono::milliseconds downloadTimeout();
    // Tests wait less; none puts back the 30 seconds.
    static void setDownloadTimeoutForTesting(std::optional<std::chrono::milliseconds> timeout);

    explicit HostedModelMarks(QObject* parent = nullptr);

    // Downloaded marks by address; an entry is never removed.
    const QHash<QUrl, QImage>& fetchedIcons() const { return m_fetchedIcons; }
    // Addresses whose download runs.
    const QSet<QUrl>& iconsFetching() const { return m_iconsFetching; }

    // The asset when the application has one, else the downloaded mark; none
    // while it downloads and when there is neither.
    std::optional<ModelIcon> icon(const HostedModelListing& listing) const;
    // Starts the downloads the listings need that neither ran nor run.
    void fetchIcons(const std::vector<HostedModelListing>& listings);

    // Whether the application has the image; asked of the disk once per name.
    static bool hasIconAsset(const QString& name);
    static QString iconAssetPath(const QString& name);
    // The size of a mark: 20 points at the body text size of 17 points,
    // scaled to the application font.
    static qreal iconPointSize();
    // From the disk cache, else downloaded (and then cached).
    static QCoro::Task<std::optional<QImage>> loadIcon(QUrl address, qreal pointSize);
    // Fits the decoded image into a square of the point size, proportions kept.
    static std::optional<QImage> renderIcon(const QByteArray& bytes, qreal pointSize);
    // "Tarnwick/ModelIcons" in the cache folder, created when missing; none
    // without a cache folder.
    static std::optional<QString> iconCacheFolder();
    // The lower-case hex SHA-256 of the address followed by ".png".
    static QString cacheFileName(const QUrl& address);

signals:
    void fetchedIconsChanged();

private:
    static QCoro::Task<> fetchIcon(QPointer<HostedModelMarks> self, QUrl address, qreal pointSize);
    static std::optional<QString> assetName(const HostedModelListing& listing);

    QHash<QUrl, QImage> m_fetchedIcons;
    QSet<QUrl> m_iconsFetching;
};

} // namespace vosk
