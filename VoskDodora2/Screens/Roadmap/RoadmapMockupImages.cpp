/*
 * Decodes mockup pictures in two sizes, each kept in its own locked cache. Both sizes go through
 * load(), which looks in the cache, resolves the path, decodes and stores only a success, so a
 * file that failed is tried again next time. The lock covers the cache access but not the
 * decoding, so two threads that miss the same id may both decode it.
 */
#include "Screens/Roadmap/RoadmapMockupImages.h"

#include "Core/Roadmap/RoadmapStore.h"

#include <QImageReader>

namespace vosk {
namespace {

std::optional<QImage> decode(const QString& path, std::optional<int> maximumSide)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    reader.setAllocationLimit(RoadmapMockupImages::decodeLimitMegabytes);
    const QSize size = reader.size();
    // Scales while reading: 1200 by 2600 comes out as 295 by 640. Smaller pictures are not
    // enlarged, and the square bound holds even if the turn upright swaps the sides.
    if (maximumSide && size.isValid() && std::max(size.width(), size.height()) > *maximumSide)
        reader.setScaledSize(size.scaled(*maximumSide, *maximumSide, Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return image;
}

qsizetype costOf(const QImage& image)
{
    return std::max<qsizetype>(1, image.sizeInBytes());
}

} // namespace

RoadmapMockupImages& RoadmapMockupImages::shared()
{
    static RoadmapMockupImages images(thumbnailCacheBytes, pictureCacheBytes);
    return images;
}

RoadmapMockupImages::RoadmapMockupImages(qsizetype thumbnailBytes, qsizetype pictureBytes)
    : m_thumbnails(thumbnailBytes), m_pictures(pictureBytes)
{
}

std::optional<QImage> RoadmapMockupImages::thumbnail(const QString& imageID, const QString& projectLocation)
{
    return load(m_thumbnails, imageID, projectLocation, thumbnailSide);
}

std::optional<QImage> RoadmapMockupImages::picture(const QString& imageID, const QString& projectLocation)
{
    return load(m_pictures, imageID, projectLocation, std::nullopt);
}

std::optional<QImage> RoadmapMockupImages::load(Cache& cache, const QString& imageID, const QString& projectLocation,
                                                std::optional<int> maximumSide)
{
    if (std::optional<QImage> cached = cache.find(imageID))
        return cached;
    RoadmapMockup mockup;
    mockup.imageID = imageID;
    // The store refuses an id that is not one plain file name.
    const std::optional<QString> path = RoadmapStore(projectLocation).mockupPicturePath(mockup);
    if (!path)
        return std::nullopt;
    ++m_decodes;
    std::optional<QImage> image = decode(*path, maximumSide);
    if (image)
        cache.insert(imageID, *image);
    return image;
}

std::optional<QImage> RoadmapMockupImages::Cache::find(const QString& imageID)
{
    std::scoped_lock lock(m_mutex);
    // The cache owns its images and may delete one on a later insert, so a copy is taken under the
    // lock; QImage copies share their pixels.
    if (const QImage* image = m_cache.object(imageID))
        return *image;
    return std::nullopt;
}

void RoadmapMockupImages::Cache::insert(const QString& imageID, const QImage& image)
{
    std::scoped_lock lock(m_mutex);
    // The cache takes ownership, and deletes at once an image that costs more than its whole
    // limit.
    m_cache.insert(imageID, new QImage(image), costOf(image));
}

} // namespace vosk
