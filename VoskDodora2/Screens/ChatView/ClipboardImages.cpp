/*
 * Collects pictures from paste or drop data at two levels of effort: hasImages stops at the first
 * file a reader recognises, while images decodes candidates until its cap is reached. Both turn
 * down oversized files before a reader is made. The pixel limit applies only when pictures are
 * fetched, so a true answer from hasImages does not promise a non-empty result.
 */
#include "Screens/ChatView/ClipboardImages.h"

#include <QFileInfo>
#include <QImageReader>
#include <QMimeData>
#include <QUrl>

namespace vosk::ClipboardImages {
namespace {

QStringList localFiles(const QMimeData* data)
{
    QStringList files;
    if (!data->hasUrls())
        return files;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            files.append(url.toLocalFile());
    }
    return files;
}

bool isReadableImageFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > mostFileBytes)
        return false;
    QImageReader reader(path);
    return reader.canRead();
}

bool isWithinPixelLimit(const QSize& size)
{
    // Widened before multiplying: 50,000 × 50,000 is 2.5 billion, more than a 32-bit int holds.
    return size.isValid() && qint64(size.width()) * size.height() <= mostPixels;
}

QImage readImageFile(const QString& path)
{
    if (!isReadableImageFile(path))
        return {};
    QImageReader reader(path);
    reader.setAutoTransform(true);
    // Formats that cannot tell their size up front stay within the reader's
    // own allocation limit and are checked once read.
    const QSize announced = reader.size();
    // Refuses by the announced size, before any pixels are decoded.
    if (announced.isValid() && !isWithinPixelLimit(announced))
        return {};
    QImage image = reader.read();
    if (image.isNull() || !isWithinPixelLimit(image.size()))
        return {};
    return image;
}

} // namespace

bool hasImages(const QMimeData* data)
{
    if (data == nullptr)
        return false;
    if (data->hasImage())
        return true;
    for (const QString& path : localFiles(data)) {
        if (isReadableImageFile(path))
            return true;
    }
    return false;
}

std::vector<QImage> images(const QMimeData* data)
{
    std::vector<QImage> result;
    if (data == nullptr)
        return result;
    if (data->hasImage()) {
        const QImage image = qvariant_cast<QImage>(data->imageData());
        if (!image.isNull() && isWithinPixelLimit(image.size()))
            result.push_back(image);
    }
    for (const QString& path : localFiles(data)) {
        // A direct image counts toward the cap, leaving room for four files; files that fail to
        // read take no place.
        if (result.size() >= mostImages)
            break;
        QImage image = readImageFile(path);
        if (!image.isNull())
            result.push_back(std::move(image));
    }
    return result;
}

} // namespace vosk::ClipboardImages
