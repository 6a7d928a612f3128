/*
 * Turns a photo's bytes into an upright picture, or into the size it is shown at, through libheif
 * for bytes HEIFImage recognises and through QImageReader for the rest. A small HEIC picture is
 * tried by the cheapest route first: the embedded thumbnail, then a decode that averages while it
 * runs, then the full decode. None from one route means going on to the next, not giving up. Sizes
 * are compared upright, and no state is kept between calls.
 */
#include "Core/DeviceData/Photos/PhotoPictureReader.h"

#include "Core/DeviceData/Photos/PhotoScaling.h"

#include "ModelImages/HEIFImage.h"
#include "ModelImages/HEIFObjects.h"

#include <QBuffer>
#include <QImageIOHandler>
#include <QImageReader>
#include <algorithm>

namespace vosk::PhotoPictureReader {

namespace {

using namespace duzudevi;

// The most a photo may take decoded: 64 megapixels.
constexpr qint64 largestDecodedBytes = 64'000'000 * HEIFImage::bytesPerDecodedPixel;

// Qt's transformation values are bit flags, and the 90 degree bit is also set in the 270 degree
// turn and in both mirrored quarter turns, so one test finds each case that swaps width and
// height.
bool turnsSideways(QImageIOHandler::Transformations transformation)
{
    return transformation.testFlag(QImageIOHandler::TransformationRotate90);
}

// The size with its longer side brought down to longestSide, never up.
QSize fitted(const QSize& size, std::optional<int> longestSide)
{
    const int longer = std::max(size.width(), size.height());
    if (!longestSide || *longestSide >= longer || longer <= 0)
        return size;
    // 4000 x 3000 with longestSide 1000 gives scale 0.25 and 1000 x 750. The floor of 1 matters
    // for strips: 4000 x 10 at 100 would round its height to 0, which is no valid picture.
    const double scale = double(*longestSide) / longer;
    return QSize(std::max(1, qRound(size.width() * scale)), std::max(1, qRound(size.height() * scale)));
}

std::optional<QSize> heicUprightSize(const QByteArray& data)
{
    // The context reads straight from data's buffer without a copy, so data has to outlive it;
    // both the context and the handle are released on return.
    const HEIFObjects::Context context(heif_context_alloc());
    if (heif_context_read_from_memory_without_copy(context.get(), data.constData(), std::size_t(data.size()), nullptr).code
        != heif_error_Ok)
        return std::nullopt;
    heif_image_handle* primary = nullptr;
    if (heif_context_get_primary_image_handle(context.get(), &primary).code != heif_error_Ok)
        return std::nullopt;
    const HEIFObjects::ImageHandle handle(primary);
    // The handle's size is the one after the file's rotation.
    return QSize(heif_image_handle_get_width(handle.get()), heif_image_handle_get_height(handle.get()));
}

// A camera's thumbnail when one is large enough, so that a small picture
// does not decode all of a large one; scaled to the primary's fitted size.
std::optional<QImage> readHeicThumbnail(const QByteArray& data, QSize size)
{
    // The longer side of the target is what the thumbnail is asked for, and its own size may still
    // differ from the target, hence the scaling below.
    const std::optional<QImage> thumbnail
        = HEIFImage::decodeThumbnail(data, std::max(size.width(), size.height()), largestDecodedBytes);
    if (!thumbnail || thumbnail->isNull())
        return std::nullopt;
    if (thumbnail->size() == size)
        return thumbnail;
    return PhotoScaling::scaledSmoothly(*thumbnail, size);
}

// The whole picture averaged down as it is decoded, when it is many times
// the size asked.
std::optional<QImage> readHeicReduced(const QByteArray& data, QSize primary, QSize size)
{
    // None here means the primary is less than four times the size asked in one direction, where
    // the full decode in readHeic takes over.
    const std::optional<int> reduction = PhotoScaling::reductionFor(primary, size);
    if (!reduction)
        return std::nullopt;
    const std::optional<QImage> reduced = HEIFImage::decodeReduced(data, *reduction, largestDecodedBytes);
    if (!reduced)
        return std::nullopt;
    return reduced->scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

std::optional<QImage> readSmallHeic(const QByteArray& data, int longestSide)
{
    const std::optional<QSize> primary = heicUprightSize(data);
    if (!primary)
        return std::nullopt;
    const QSize size = fitted(*primary, longestSide);
    if (std::optional<QImage> thumbnail = readHeicThumbnail(data, size))
        return thumbnail;
    return readHeicReduced(data, *primary, size);
}

std::optional<QImage> readHeic(const QByteArray& data, std::optional<int> longestSide)
{
    if (longestSide) {
        if (std::optional<QImage> small = readSmallHeic(data, *longestSide))
            return small;
    }
    // Reached when no small size was asked or neither shortcut gave a picture, so a failed
    // shortcut costs time but not the result.
    std::optional<QImage> picture = HEIFImage::decode(data, largestDecodedBytes);
    if (!picture || picture->isNull())
        return std::nullopt;
    const QSize size = fitted(picture->size(), longestSide);
    if (size == picture->size())
        return picture;
    return PhotoScaling::scaledSmoothly(*picture, size);
}

std::optional<QImage> readWithQt(const QByteArray& data, std::optional<int> longestSide)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    // The size is read before any pixels are decoded, which keeps an oversized picture from being
    // allocated. The product is taken in 64 bits, at 4 bytes a pixel.
    if (!stored.isValid() || qint64(stored.width()) * stored.height() * 4 > largestDecodedBytes)
        return std::nullopt;
    // QImageReader scales before it turns the picture, so the scaled size must be given in the
    // stored orientation. Stored 4000 x 3000 with a quarter turn is 3000 x 4000 upright; at most
    // 1000 gives 750 x 1000, passed on as 1000 x 750.
    const bool sideways = turnsSideways(reader.transformation());
    const QSize upright = sideways ? stored.transposed() : stored;
    const QSize wanted = fitted(upright, longestSide);
    if (wanted != upright)
        reader.setScaledSize(sideways ? wanted.transposed() : wanted);
    QImage picture = reader.read();
    if (picture.isNull())
        return std::nullopt;
    return picture;
}

} // namespace

std::optional<QSize> uprightSize(const QByteArray& data)
{
    if (HEIFImage::recognises(data))
        return heicUprightSize(data);
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize stored = reader.size();
    if (!stored.isValid() || stored.isEmpty())
        return std::nullopt;
    return turnsSideways(reader.transformation()) ? stored.transposed() : stored;
}

std::optional<QImage> readUpright(const QByteArray& data, std::optional<int> longestSide)
{
    if (HEIFImage::recognises(data))
        return readHeic(data, longestSide);
    return readWithQt(data, longestSide);
}

} // namespace vosk::PhotoPictureReader
