/*
 * Reads the small pictures of a grid from the library's files on several threads, with their
 * number held down by the processors, the photos and a memory budget.
 */
#include "Core/DeviceData/Photos/PhotoThumbnails.h"

#include "Core/DeviceData/Photos/PhotoLibraryFiles.h"
#include "Core/DeviceData/Photos/PhotoPictureReader.h"
#include "Foundation/ParallelLoop.h"

#include <QThread>
#include <algorithm>

namespace vosk::PhotoThumbnails {

namespace {

qint64 largestPixels(const std::vector<std::optional<PhotoAsset>>& photos)
{
    qint64 largest = 0;
    for (const std::optional<PhotoAsset>& photo : photos) {
        // Multiplied in 64 bits, so that a very large width and height do not overflow an int.
        if (photo)
            largest = std::max(largest, qint64(photo->width) * photo->height);
    }
    return largest;
}

std::optional<QImage> readOne(const PhotoAsset& photo, const QStringList& realFolders, int side)
{
    const std::optional<QByteArray> bytes = PhotoLibraryFiles::read(photo.path, realFolders);
    return bytes ? PhotoPictureReader::readUpright(*bytes, side) : std::nullopt;
}

} // namespace

unsigned concurrentDecodes(size_t count, qint64 largestPixels, unsigned processors)
{
    // A 12 megapixel photo holds about 96 MB, so the budget of 1536 MiB has room for 16. With 40
    // photos and 8 processors the answer is 8. The lower bounds keep a size of 0 from dividing by
    // zero and let one photo beyond the whole budget still decode alone.
    const qint64 heldByOne = std::max<qint64>(largestPixels, 1) * decodingBytesPerPixel;
    const qint64 withinBudget = std::max<qint64>(decodingBudget / heldByOne, 1);
    const qint64 wanted = std::min<qint64>({withinBudget, qint64(count), qint64(processors)});
    return unsigned(std::max<qint64>(wanted, 1));
}

std::vector<std::optional<QImage>> read(const std::vector<std::optional<PhotoAsset>>& photos,
                                        const QStringList& realFolders, int side)
{
    std::vector<std::optional<QImage>> pictures(photos.size());
    // Qt counts only the processors this process may run on.
    const unsigned processors = unsigned(std::max(QThread::idealThreadCount(), 1));
    const unsigned decoders = concurrentDecodes(photos.size(), largestPixels(photos), processors);
    // The vector has its full length beforehand and each index writes just its own element, so the
    // threads need no lock. A photo left out keeps its empty place, which keeps pictures in step
    // with photos.
    duzudevi::ParallelLoop::run(photos.size(), decoders, [&](size_t index) {
        if (photos[index])
            pictures[index] = readOne(*photos[index], realFolders, side);
    });
    return pictures;
}

} // namespace vosk::PhotoThumbnails
