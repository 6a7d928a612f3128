#include "ModelImages/ModelImage.h"

#include "ModelImages/HEIFImage.h"

#include <QBuffer>
#include <QImage>
#include <QImageIOHandler>
#include <QImageReader>
#include <QImageWriter>
#include <QSize>

#include <algorithm>
#include <cmath>
#include <vector>

namespace duzudevi::ModelImage {

namespace {

// Qt's default of 128 MB refuses a PNG above 32 megapixels, which it decodes
// whole before scaling; photographs and long screenshots reach beyond that.
constexpr int decodeAllocationLimitMegabytes = 512;
// The same bound for HEIF pictures, which libheif decodes whole.
constexpr qint64 decodeAllocationLimitBytes = qint64(decodeAllocationLimitMegabytes) * 1024 * 1024;

struct Encoding {
    QByteArray format;
    QString mediaType;
};

const Encoding png{"png", QStringLiteral("image/png")};
const Encoding jpeg{"jpeg", QStringLiteral("image/jpeg")};

// What the first image of the bytes says about itself, read without decoding it.
struct SourceProperties {
    QSize pixelSize;
    QSize displayedSize;
    bool isJPEG = false;
};

// The first image of the bytes, as the size steps need it.
struct Source {
    SourceProperties properties;
    // Qt has no HEIF reader: such a picture is decoded once, whole and
    // upright, and each step scales it.
    std::optional<QImage> decodedHEIF;
};

void configure(QImageReader& reader)
{
    reader.setAllocationLimit(decodeAllocationLimitMegabytes);
}

std::optional<SourceProperties> readProperties(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    configure(reader);
    if (!reader.canRead())
        return std::nullopt;
    const QSize pixelSize = reader.size();
    if (!pixelSize.isValid() || pixelSize.width() < 1 || pixelSize.height() < 1)
        return std::nullopt;
    // EXIF orientations 5 to 8 turn the picture by a quarter turn.
    const bool quarterTurn = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
    return SourceProperties{pixelSize, quarterTurn ? pixelSize.transposed() : pixelSize, reader.format() == "jpeg"};
}

// The source's own pixel size brought to a long side of longSide, the short
// side rounded and at least 1; the orientation is applied after scaling.
QSize scaledPixelSize(QSize pixelSize, int longSide)
{
    const bool wide = pixelSize.width() >= pixelSize.height();
    const int longest = wide ? pixelSize.width() : pixelSize.height();
    const int shortest = wide ? pixelSize.height() : pixelSize.width();
    const int scaledShort = std::max(1, int(std::lround(double(shortest) * longSide / longest)));
    return wide ? QSize(longSide, scaledShort) : QSize(scaledShort, longSide);
}

// The size a step asks for, or nothing when the picture is within it already.
std::optional<QSize> reducedPixelSize(QSize pixelSize, int longSide)
{
    if (longSide >= std::max(pixelSize.width(), pixelSize.height()))
        return std::nullopt;
    return scaledPixelSize(pixelSize, longSide);
}

std::optional<Source> openSource(const QByteArray& bytes)
{
    if (!HEIFImage::recognises(bytes)) {
        const std::optional<SourceProperties> properties = readProperties(bytes);
        if (!properties)
            return std::nullopt;
        return Source{*properties, std::nullopt};
    }
    std::optional<QImage> picture = HEIFImage::decode(bytes, decodeAllocationLimitBytes);
    if (!picture)
        return std::nullopt;
    const QSize size = picture->size();
    return Source{SourceProperties{size, size, false}, std::move(picture)};
}

// Decoded straight from the bytes at the size it needs, upright.
QImage readThumbnail(const QByteArray& bytes, const SourceProperties& source, int longSide)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    configure(reader);
    reader.setAutoTransform(true);
    if (const std::optional<QSize> size = reducedPixelSize(source.pixelSize, longSide))
        reader.setScaledSize(*size);
    return reader.read();
}

QImage thumbnail(const QByteArray& bytes, const Source& source, int longSide)
{
    if (!source.decodedHEIF)
        return readThumbnail(bytes, source.properties, longSide);
    const std::optional<QSize> size = reducedPixelSize(source.properties.pixelSize, longSide);
    return size ? source.decodedHEIF->scaled(*size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                : *source.decodedHEIF;
}

std::vector<Encoding> encodingsFor(const SourceProperties& source, const QImage& image)
{
    if (source.isJPEG)
        return {jpeg};
    if (!image.hasAlphaChannel())
        return {png, jpeg};
    return {png};
}

std::optional<QByteArray> encoded(const QImage& image, const Encoding& encoding)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, encoding.format);
    // Qt reads a PNG "quality" as a zlib level, so only JPEG gets one.
    if (encoding.format == jpeg.format)
        writer.setQuality(int(std::lround(compressionQuality * 100)));
    if (!writer.write(image))
        return std::nullopt;
    return buffer.data();
}

} // namespace

std::optional<Prepared> prepare(const QByteArray& bytes)
{
    const std::optional<Source> opened = openSource(bytes);
    if (!opened)
        return std::nullopt;
    const SourceProperties& source = opened->properties;

    const double displayedArea = double(source.displayedSize.width()) * double(source.displayedSize.height());
    const int longestSide = std::max(source.pixelSize.width(), source.pixelSize.height());
    // The smallest of 1, limit / M and the budget's scale, times M, rounded
    // down; taken side by side so that exact limits stay exact.
    const double budgetSide = std::floor(std::sqrt(double(pixelBudget) / displayedArea) * longestSide);
    const int budgetLongSide = int(std::min(budgetSide, double(longestSide)));

    for (const int limit : longSideSteps) {
        const int longSide = std::max(1, std::min({longestSide, limit, budgetLongSide}));
        const QImage image = thumbnail(bytes, *opened, longSide);
        if (image.isNull())
            return std::nullopt;
        for (const Encoding& encoding : encodingsFor(source, image)) {
            const std::optional<QByteArray> data = encoded(image, encoding);
            if (data && data->size() <= maxEncodedBytes)
                return Prepared{*data, encoding.mediaType, image.width(), image.height(),
                                source.displayedSize.width(), source.displayedSize.height()};
        }
    }
    return std::nullopt;
}

} // namespace duzudevi::ModelImage
