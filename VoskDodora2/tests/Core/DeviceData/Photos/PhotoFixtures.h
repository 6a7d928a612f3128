#pragma once

// Photo files made in a test: pictures by QImage and libheif, their EXIF and
// XMP written by Exiv2, so that no binary fixture is kept in the tree.

#include "ModelImages/HEIFTesting.h"

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QString>
#include <exiv2/exiv2.hpp>

#include <array>
#include <cmath>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace photofixtures {

inline const QColor red(220, 30, 30);
inline const QColor green(30, 200, 40);
inline const QColor blue(30, 40, 210);
inline const QColor yellow(240, 220, 30);

// A picture in four coloured quadrants (red, green / blue, yellow), so that
// a reader can tell which way up it came out.
inline QImage quadrants(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.fillRect(0, 0, width / 2, height / 2, red);
    painter.fillRect(width / 2, 0, width - width / 2, height / 2, green);
    painter.fillRect(0, height / 2, width / 2, height - height / 2, blue);
    painter.fillRect(width / 2, height / 2, width - width / 2, height - height / 2, yellow);
    return picture;
}

inline QByteArray encoded(const QImage& picture, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(picture.save(&buffer, format, 95));
    return bytes;
}

// The colours at the middle of each quadrant, in reading order.
inline std::array<QColor, 4> quadrantColours(const QImage& picture)
{
    const int w = picture.width();
    const int h = picture.height();
    return {picture.pixelColor(w / 4, h / 4), picture.pixelColor(3 * w / 4, h / 4), picture.pixelColor(w / 4, 3 * h / 4),
            picture.pixelColor(3 * w / 4, 3 * h / 4)};
}

inline bool near(const QColor& found, const QColor& wanted, int tolerance = 40)
{
    return std::abs(found.red() - wanted.red()) <= tolerance && std::abs(found.green() - wanted.green()) <= tolerance
        && std::abs(found.blue() - wanted.blue()) <= tolerance;
}

struct Metadata {
    // "2024:05:06 07:08:09"
    std::optional<std::string> taken;
    // "+02:00"
    std::optional<std::string> offset;
    std::optional<double> latitude;
    std::optional<double> longitude;
    // EXIF orientation, 1 to 8.
    std::optional<int> orientation;
    std::optional<int> rating;
};

// Degrees as EXIF writes them: whole degrees, minutes and hundredths of seconds.
inline std::string rationalDegrees(double degrees)
{
    const double absolute = std::abs(degrees);
    const int whole = int(absolute);
    const int minutes = int((absolute - whole) * 60);
    const long hundredths = std::lround(((absolute - whole) * 60 - minutes) * 60 * 100);
    return std::to_string(whole) + "/1 " + std::to_string(minutes) + "/1 " + std::to_string(hundredths) + "/100";
}

inline Exiv2::ExifData exifOf(const Metadata& metadata)
{
    Exiv2::ExifData exif;
    if (metadata.taken)
        exif["Exif.Photo.DateTimeOriginal"] = *metadata.taken;
    if (metadata.offset)
        exif["Exif.Photo.OffsetTimeOriginal"] = *metadata.offset;
    if (metadata.latitude && metadata.longitude) {
        exif["Exif.GPSInfo.GPSLatitudeRef"] = *metadata.latitude < 0 ? "S" : "N";
        auto latitude = Exiv2::Value::create(Exiv2::unsignedRational);
        latitude->read(rationalDegrees(*metadata.latitude));
        exif.add(Exiv2::ExifKey("Exif.GPSInfo.GPSLatitude"), latitude.get());
        exif["Exif.GPSInfo.GPSLongitudeRef"] = *metadata.longitude < 0 ? "W" : "E";
        auto longitude = Exiv2::Value::create(Exiv2::unsignedRational);
        longitude->read(rationalDegrees(*metadata.longitude));
        exif.add(Exiv2::ExifKey("Exif.GPSInfo.GPSLongitude"), longitude.get());
    }
    if (metadata.orientation)
        exif["Exif.Image.Orientation"] = uint16_t(*metadata.orientation);
    return exif;
}

// Writes the metadata into the picture file at the path, as a camera would.
inline void writeMetadata(const QString& path, const Metadata& metadata)
{
    auto image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
    ASSERT_TRUE(image.get() != nullptr);
    image->readMetadata();
    image->setExifData(exifOf(metadata));
    if (metadata.rating) {
        Exiv2::XmpData xmp;
        xmp["Xmp.xmp.Rating"] = *metadata.rating;
        image->setXmpData(xmp);
    }
    image->writeMetadata();
}

inline QString writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

// A JPEG at the path with the metadata.
inline QString writeJpeg(const QString& path, const QImage& picture, const Metadata& metadata = {})
{
    writeFile(path, encoded(picture, "JPEG"));
    writeMetadata(path, metadata);
    return path;
}

// Everything Exiv2 finds in a file: EXIF, XMP and IPTC, counted.
inline long metadataCount(const QByteArray& bytes)
{
    auto image = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(bytes.constData()), long(bytes.size()));
    image->readMetadata();
    return image->exifData().count() + image->xmpData().count() + image->iptcData().count();
}

inline bool hasGps(const QByteArray& bytes)
{
    auto image = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(bytes.constData()), long(bytes.size()));
    image->readMetadata();
    for (const Exiv2::Exifdatum& datum : image->exifData()) {
        if (datum.groupName() == "GPSInfo")
            return true;
    }
    return false;
}

// The TIFF bytes of the metadata's EXIF, as HEIC files keep them.
inline QByteArray exifBlock(const Metadata& metadata)
{
    Exiv2::Blob blob;
    Exiv2::ExifParser::encode(blob, Exiv2::littleEndian, exifOf(metadata));
    return QByteArray(reinterpret_cast<const char*>(blob.data()), qsizetype(blob.size()));
}

// A HEIC file being written: HEVC at quality 90, each picture with the rotation.
class HeicWriter {
public:
    explicit HeicWriter(heif_orientation orientation)
        : m_context(heif_context_alloc())
        , m_options(heif_encoding_options_alloc())
    {
        heif_encoder* found = nullptr;
        if (heiftesting::succeeded(heif_context_get_encoder_for_format(m_context.get(), heif_compression_HEVC, &found)))
            m_encoder.reset(found);
        m_options->image_orientation = orientation;
        if (m_encoder)
            heiftesting::succeeded(heif_encoder_set_lossy_quality(m_encoder.get(), 90));
    }

    // The primary picture; none when it could not be encoded.
    duzudevi::HEIFObjects::ImageHandle addPrimary(const QImage& picture)
    {
        const duzudevi::HEIFObjects::Image image = heiftesting::heifPicture(picture);
        heif_image_handle* encoded = nullptr;
        if (!m_encoder || !image
            || !heiftesting::succeeded(
                heif_context_encode_image(m_context.get(), image.get(), m_encoder.get(), m_options.get(), &encoded)))
            return nullptr;
        return duzudevi::HEIFObjects::ImageHandle(encoded);
    }

    // A thumbnail of the primary, drawn from source (which a camera would
    // take from the primary itself) scaled into a square of side pixels.
    bool addThumbnail(const heif_image_handle* primary, const QImage& source, int side)
    {
        const duzudevi::HEIFObjects::Image image = heiftesting::heifPicture(source);
        heif_image_handle* thumbnail = nullptr;
        const bool added = m_encoder && image
            && heiftesting::succeeded(heif_context_encode_thumbnail(m_context.get(), image.get(), primary, m_encoder.get(),
                                                                    m_options.get(), side, &thumbnail));
        heif_image_handle_release(thumbnail);
        return added && thumbnail != nullptr;
    }

    bool addExif(const heif_image_handle* primary, const QByteArray& exif)
    {
        return heiftesting::succeeded(
            heif_context_add_exif_metadata(m_context.get(), primary, exif.constData(), int(exif.size())));
    }

    QByteArray bytes() const
    {
        QByteArray written;
        heif_writer writer {1, heiftesting::appendTo};
        if (!heiftesting::succeeded(heif_context_write(m_context.get(), &writer, &written)))
            return {};
        return written;
    }

private:
    duzudevi::HEIFObjects::Context m_context;
    heiftesting::EncodingOptions m_options;
    heiftesting::Encoder m_encoder;
};

// HEIC bytes of the picture with the metadata's EXIF block and the rotation.
inline QByteArray heicWithExif(const QImage& picture, const Metadata& metadata,
                               heif_orientation orientation = heif_orientation_normal)
{
    HeicWriter writer(orientation);
    const duzudevi::HEIFObjects::ImageHandle primary = writer.addPrimary(picture);
    if (!primary || !writer.addExif(primary.get(), exifBlock(metadata)))
        return {};
    return writer.bytes();
}

// HEIC bytes of the picture with a thumbnail of thumbnailSide pixels drawn
// from thumbnailSource, both with the rotation.
inline QByteArray heicWithThumbnail(const QImage& picture, const QImage& thumbnailSource, int thumbnailSide,
                                    heif_orientation orientation = heif_orientation_normal)
{
    HeicWriter writer(orientation);
    const duzudevi::HEIFObjects::ImageHandle primary = writer.addPrimary(picture);
    if (!primary || !writer.addThumbnail(primary.get(), thumbnailSource, thumbnailSide))
        return {};
    return writer.bytes();
}

// Whether a HEIC file holds any metadata block (EXIF, XMP or other).
inline bool heicHasMetadata(const QByteArray& bytes)
{
    using namespace duzudevi;
    const HEIFObjects::Context context(heif_context_alloc());
    if (heif_context_read_from_memory_without_copy(context.get(), bytes.constData(), std::size_t(bytes.size()), nullptr).code
        != heif_error_Ok)
        return true;
    heif_image_handle* primary = nullptr;
    heif_context_get_primary_image_handle(context.get(), &primary);
    const HEIFObjects::ImageHandle handle(primary);
    return heif_image_handle_get_number_of_metadata_blocks(handle.get(), nullptr) > 0;
}

} // namespace photofixtures
