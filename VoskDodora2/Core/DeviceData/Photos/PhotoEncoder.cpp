/*
 * Turns pictures into JPEG, PNG or HEIC bytes in memory. convertPhoto reads the photo upright,
 * passes it to encodeImage and throws when either step fails; encodeImage picks Qt's writer or
 * libheif and reports failure as an empty optional.
 */
#include "Core/DeviceData/Photos/PhotoEncoder.h"

#include "Core/DeviceData/DeviceToolError.h"
#include "Core/DeviceData/Photos/HeicEncoding.h"
#include "Core/DeviceData/Photos/PhotoPictureReader.h"

#include <QBuffer>
#include <QImageWriter>
#include <cmath>

namespace vosk::PhotoEncoder {

namespace {

constexpr double copyQuality = 0.9;

std::optional<QByteArray> encodeWithQt(const QImage& picture, const char* format, std::optional<double> quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // Rounded, not cut: 0.29 * 100 is slightly below 29 in floating point and would otherwise
    // become 28.
    if (quality)
        writer.setQuality(static_cast<int>(std::lround(*quality * 100)));
    if (!writer.write(picture))
        return std::nullopt;
    return bytes;
}

} // namespace

std::optional<QByteArray> encodeImage(const QImage& picture, PhotoFileFormat format, std::optional<double> quality)
{
    if (picture.isNull())
        return std::nullopt;
    switch (format) {
    case PhotoFileFormat::jpeg:
        return encodeWithQt(picture, "jpeg", quality);
    case PhotoFileFormat::png:
        // No quality goes to the PNG writer, where Qt would take it as a compression level and not
        // as picture quality.
        return encodeWithQt(picture, "png", std::nullopt);
    case PhotoFileFormat::heic:
        return HeicEncoding::encode(picture, quality);
    }
    // Reached only by a value outside the enumerators.
    return std::nullopt;
}

ConvertedPhoto convertPhoto(const QByteArray& data, PhotoFileFormat format, std::optional<int> largestSide)
{
    const std::optional<QImage> upright = PhotoPictureReader::readUpright(data, largestSide);
    if (!upright)
        throw DeviceToolError(QStringLiteral("The photo could not be read."));
    const std::optional<double> quality = format == PhotoFileFormat::png ? std::nullopt : std::optional(copyQuality);
    const std::optional<QByteArray> encoded = encodeImage(*upright, format, quality);
    if (!encoded) {
        throw DeviceToolError(QStringLiteral("The photo could not be written as .") + preferredExtension(format)
                              + u'.');
    }
    // The size is taken from the picture after turning and scaling, so it matches the written
    // bytes and not the source.
    return {*encoded, upright->width(), upright->height()};
}

} // namespace vosk::PhotoEncoder
