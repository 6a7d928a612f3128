#pragma once

#include <QCache>
#include <QImage>
#include <QString>

#include <atomic>
#include <mutex>
#include <optional>

namespace vosk {

// Reads and decodes the pictures of roadmap mockups, "<imageID>.png" in the
// project's "roadmap-mockups" folder, and keeps what it decoded: small
// thumbnails for strips and cards, full pictures for the viewer. Both
// caches forget the least recently used images past their size in bytes.
// Only a successful load is kept. Any thread; it reads the disk, so never
// on the GUI thread.
class RoadmapMockupImages {
public:
    static constexpr qsizetype thumbnailCacheBytes = 64 * 1024 * 1024;
    static constexpr qsizetype pictureCacheBytes = 128 * 1024 * 1024;
    // The longer side of a thumbnail, whatever size it is shown at.
    static constexpr int thumbnailSide = 640;
    // No picture decodes to more than this.
    static constexpr int decodeLimitMegabytes = 64;

    // The images of every window.
    static RoadmapMockupImages& shared();
    RoadmapMockupImages(qsizetype thumbnailBytes, qsizetype pictureBytes);

    // The picture turned upright and shrunk to fit the thumbnail side;
    // none when the file is missing or is no picture.
    std::optional<QImage> thumbnail(const QString& imageID, const QString& projectLocation);
    std::optional<QImage> picture(const QString& imageID, const QString& projectLocation);

    // How many files were decoded since the images were made.
    int decodeCount() const { return m_decodes; }

private:
    // A cache of decoded images by image id, costed in bytes.
    class Cache {
    public:
        explicit Cache(qsizetype bytes) : m_cache(bytes) { }
        std::optional<QImage> find(const QString& imageID);
        void insert(const QString& imageID, const QImage& image);

    private:
        std::mutex m_mutex;
        QCache<QString, QImage> m_cache;
    };

    std::optional<QImage> load(Cache& cache, const QString& imageID, const QString& projectLocation,
                               std::optional<int> maximumSide);

    Cache m_thumbnails;
    Cache m_pictures;
    std::atomic<int> m_decodes = 0;
};

} // namespace vosk
