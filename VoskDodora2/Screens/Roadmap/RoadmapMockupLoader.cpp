/*
 * Loads a mockup picture on the global thread pool and reports it by a signal. load() notes the id
 * and queues the work, and the worker comes back through the handle to deliver(), which emits only
 * if that id is still the current one.
 */
#include "Screens/Roadmap/RoadmapMockupLoader.h"

#include "Screens/Roadmap/RoadmapMockupImages.h"

#include <QThreadPool>

namespace vosk {

RoadmapMockupLoader::RoadmapMockupLoader(Size size, QString projectLocation, QObject* parent)
    : RoadmapMockupLoader(size, std::move(projectLocation), RoadmapMockupImages::shared(), parent)
{
}

RoadmapMockupLoader::RoadmapMockupLoader(Size size, QString projectLocation, RoadmapMockupImages& images,
                                         QObject* parent)
    : QObject(parent), m_size(size), m_projectLocation(std::move(projectLocation)), m_images(images), m_handle(this)
{
}

RoadmapMockupLoader::~RoadmapMockupLoader()
{
    m_handle.release();
}

void RoadmapMockupLoader::load(const QString& imageID)
{
    m_imageID = imageID;
    // A load that has begun runs to its end and fills the cache, even when
    // nobody waits for it any more.
    QThreadPool::globalInstance()->start(
        [handle = m_handle, images = &m_images, size = m_size, imageID, projectLocation = m_projectLocation] {
            // Works on captured copies, since the loader may be gone by now. The images are
            // reached by pointer and must outlive the queued work.
            const std::optional<QImage> image = size == Size::thumbnail ? images->thumbnail(imageID, projectLocation)
                                                                        : images->picture(imageID, projectLocation);
            handle.invoke([imageID, image](RoadmapMockupLoader& loader) { loader.deliver(imageID, image); });
        });
}

void RoadmapMockupLoader::deliver(const QString& imageID, const std::optional<QImage>& image)
{
    // After loading "a" and then "b", the result for "a" is dropped even if it arrives last.
    if (imageID != m_imageID)
        return;
    emit loaded(imageID, image);
}

} // namespace vosk
