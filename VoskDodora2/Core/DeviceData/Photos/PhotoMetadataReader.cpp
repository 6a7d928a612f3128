/*
 * Reads a picture's date, position and five-star mark from its bytes. read() picks the route by
 * content: for HEIC, libheif hands out the raw metadata blocks and Exiv2 decodes them; other
 * formats go to Exiv2 whole. Both routes end in readExif() and readXmp(), so the same rules hold
 * for every format. Text that does not fit the expected form counts as absent, and an exception on
 * the way gives empty metadata.
 */
#include "Core/DeviceData/Photos/PhotoMetadataReader.h"

#include "ModelImages/HEIFImage.h"
#include "ModelImages/HEIFObjects.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>
#include <exiv2/exiv2.hpp>

#include <mutex>
#include <string>
#include <vector>

namespace vosk::PhotoMetadataReader {

namespace {

using namespace duzudevi;

// Exiv2 writes warnings about damaged files to stderr unless told not to.
void quietenExiv2()
{
    // The logging level and the XMP parser belong to the whole process, so they are set up once
    // even when several threads read at the same time.
    static std::once_flag once;
    std::call_once(once, [] {
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        Exiv2::XmpParser::initialize();
    });
}

std::optional<std::string> textOf(const Exiv2::ExifData& exif, const char* key)
{
    const auto found = exif.findKey(Exiv2::ExifKey(key));
    // A tag that is present but holds no value is treated like a missing one.
    if (found == exif.end() || found->count() == 0)
        return std::nullopt;
    return found->toString();
}

// "+02:00" or "-05:30" as seconds east of UTC.
std::optional<int> offsetSeconds(const QString& text)
{
    // The whole text must fit: "+2:00" or "Z" gives none, and takenDate() then takes the time as
    // local.
    static const QRegularExpression form(QStringLiteral("^([+-])(\\d\\d):(\\d\\d)$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    // The sign is applied to the sum, so the minutes follow it: "-05:30" is 5 * 3600 + 30 * 60 =
    // 19800, returned as -19800.
    const int seconds = match.captured(2).toInt() * 3600 + match.captured(3).toInt() * 60;
    return match.captured(1) == u"-" ? -seconds : seconds;
}

// "2024:05:06 07:08:09" with an offset such as "+02:00" when the camera wrote
// one; without one the time is this computer's.
std::optional<Date> takenDate(const Exiv2::ExifData& exif)
{
    const std::optional<std::string> written = textOf(exif, "Exif.Photo.DateTimeOriginal");
    if (!written)
        return std::nullopt;
    // Needs exactly this form. A placeholder such as "0000:00:00 00:00:00" is not a valid date and
    // gives none.
    QDateTime taken = QDateTime::fromString(QString::fromStdString(*written).trimmed(), QStringLiteral("yyyy:MM:dd HH:mm:ss"));
    if (!taken.isValid())
        return std::nullopt;
    const std::optional<std::string> offsetText = textOf(exif, "Exif.Photo.OffsetTimeOriginal");
    const std::optional<int> offset = offsetText ? offsetSeconds(QString::fromStdString(*offsetText).trimmed()) : std::nullopt;
    // Both branches keep the clock reading and change only what it is relative to: 07:08:09 with
    // "+02:00" becomes 05:08:09 UTC.
    if (offset)
        taken.setOffsetFromUtc(*offset);
    else
        taken.setTimeZone(QTimeZone::systemTimeZone());
    return Date::fromDateTime(taken);
}

// Degrees from the three rationals (degrees, minutes, seconds) and the
// hemisphere's letter.
std::optional<double> coordinate(const Exiv2::ExifData& exif, const char* key, const char* referenceKey,
                                 char negative)
{
    const auto found = exif.findKey(Exiv2::ExifKey(key));
    const std::optional<std::string> reference = textOf(exif, referenceKey);
    // Without the hemisphere's letter the sign is unknown, so there is no coordinate rather than a
    // guess.
    if (found == exif.end() || found->count() != 3 || !reference || reference->empty())
        return std::nullopt;
    double degrees = 0;
    double unit = 1;
    // The divisor runs 1, 60, 3600. For 52/1, 30/1 and 36/1 the sum is 52 + 0.5 + 0.01 = 52.51,
    // and with the negative letter the result is -52.51.
    for (long part = 0; part < 3; ++part, unit *= 60) {
        const Exiv2::Rational value = found->toRational(part);
        // A zero denominator has no value; the whole coordinate is given up, not just this part.
        if (value.second == 0)
            return std::nullopt;
        degrees += double(value.first) / value.second / unit;
    }
    return reference->front() == negative ? -degrees : degrees;
}

void readExif(const Exiv2::ExifData& exif, PhotoMetadata& metadata)
{
    metadata.taken = takenDate(exif);
    metadata.latitude = coordinate(exif, "Exif.GPSInfo.GPSLatitude", "Exif.GPSInfo.GPSLatitudeRef", 'S');
    metadata.longitude = coordinate(exif, "Exif.GPSInfo.GPSLongitude", "Exif.GPSInfo.GPSLongitudeRef", 'W');
    // Half a position is useless, so latitude and longitude are kept together or not at all.
    if (!metadata.latitude || !metadata.longitude) {
        metadata.latitude.reset();
        metadata.longitude.reset();
    }
}

void readXmp(const Exiv2::XmpData& xmp, PhotoMetadata& metadata)
{
    const auto rating = xmp.findKey(Exiv2::XmpKey("Xmp.xmp.Rating"));
    // Compares the text, so only exactly "5" counts; a missing or any other rating is no
    // favourite.
    metadata.isFavorite = rating != xmp.end() && rating->toString() == "5";
}

// Asks for the number of blocks, then their ids, then each one's size and bytes. A negative count
// becomes an empty list, and a block that cannot be fetched is left out without stopping the
// others.
std::vector<QByteArray> heicBlocks(const heif_image_handle* handle, const char* type)
{
    const int count = heif_image_handle_get_number_of_metadata_blocks(handle, type);
    std::vector<heif_item_id> ids(std::size_t(std::max(count, 0)));
    heif_image_handle_get_list_of_metadata_block_IDs(handle, type, ids.data(), count);
    std::vector<QByteArray> blocks;
    for (const heif_item_id id : ids) {
        QByteArray block(qsizetype(heif_image_handle_get_metadata_size(handle, id)), Qt::Uninitialized);
        if (heif_image_handle_get_metadata(handle, id, block.data()).code == heif_error_Ok)
            blocks.push_back(block);
    }
    return blocks;
}

// HEIC keeps EXIF in a block that starts with the offset of its TIFF header.
void readHeicExif(const QByteArray& block, PhotoMetadata& metadata)
{
    if (block.size() < 4)
        return;
    const auto* bytes = reinterpret_cast<const unsigned char*>(block.constData());
    // The offset is big-endian and counts from behind its own four bytes: 00 00 00 06 gives 4 + 6
    // = 10. The first byte is widened before the shift so that a high value does not turn
    // negative.
    const qsizetype start = 4 + ((qsizetype(bytes[0]) << 24) | (bytes[1] << 16) | (bytes[2] << 8) | bytes[3]);
    // An offset at or past the end leaves nothing to decode, and the length passed below would
    // wrap around to a huge number.
    if (start >= block.size())
        return;
    Exiv2::ExifData exif;
    Exiv2::ExifParser::decode(exif, bytes + start, uint32_t(block.size() - start));
    readExif(exif, metadata);
}

PhotoMetadata readHeic(const QByteArray& fileBytes)
{
    PhotoMetadata metadata;
    const HEIFObjects::Context context(heif_context_alloc());
    // The context keeps pointing into fileBytes, so those bytes must outlive it; the caller holds
    // them for the whole call.
    if (heif_context_read_from_memory_without_copy(context.get(), fileBytes.constData(), std::size_t(fileBytes.size()),
                                                   nullptr)
            .code
        != heif_error_Ok)
        return metadata;
    heif_image_handle* primary = nullptr;
    if (heif_context_get_primary_image_handle(context.get(), &primary).code != heif_error_Ok)
        return metadata;
    // Owns the raw handle from here on, so each way out releases it. Being declared after the
    // context, it is released first.
    const HEIFObjects::ImageHandle handle(primary);
    for (const QByteArray& block : heicBlocks(handle.get(), "Exif"))
        readHeicExif(block, metadata);
    // Items of this type can hold things other than XMP; those the parser does not accept are
    // passed over.
    for (const QByteArray& block : heicBlocks(handle.get(), "mime")) {
        Exiv2::XmpData xmp;
        if (Exiv2::XmpParser::decode(xmp, block.toStdString()) == 0)
            readXmp(xmp, metadata);
    }
    return metadata;
}

PhotoMetadata readWithExiv2(const QByteArray& fileBytes)
{
    PhotoMetadata metadata;
    auto image = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(fileBytes.constData()),
                                           long(fileBytes.size()));
    if (!image.get())
        return metadata;
    // The EXIF and XMP data of the image are empty until this call has filled them.
    image->readMetadata();
    readExif(image->exifData(), metadata);
    readXmp(image->xmpData(), metadata);
    return metadata;
}

} // namespace

PhotoMetadata read(const QByteArray& fileBytes)
{
    quietenExiv2();
    // An exception also drops what was gathered before it, since the result is handed over only on
    // return.
    try {
        // Judged by the bytes, so a HEIC picture with another extension still takes the right
        // route.
        if (HEIFImage::recognises(fileBytes))
            return readHeic(fileBytes);
        return readWithExiv2(fileBytes);
    } catch (const std::exception&) {
        // Damaged metadata is as good as none.
    }
    return {};
}

} // namespace vosk::PhotoMetadataReader
