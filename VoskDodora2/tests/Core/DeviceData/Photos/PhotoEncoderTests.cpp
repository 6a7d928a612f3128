/*
 * Converts generated photos with PhotoEncoder and decodes the results again to check size,
 * turning, metadata and failure. The pictures have four coloured quadrants, so a wrong turn shows
 * as a colour in the wrong corner. Sources carry EXIF, and the tests first make sure of it, since
 * its absence from a copy would otherwise mean nothing.
 */
#include "Core/DeviceData/DeviceToolError.h"
#include "Core/DeviceData/Photos/PhotoEncoder.h"
#include "Core/DeviceData/Photos/PhotoPictureReader.h"
#include "PhotoFixtures.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

using namespace vosk;
using photofixtures::Metadata;
using photofixtures::near;

namespace {

const Metadata cameraMetadata {"2024:05:06 07:08:09", "+02:00", 48.8584, 2.2945, std::nullopt, 5};

// A camera's JPEG: the quadrants, with EXIF, GPS and a rating.
QByteArray cameraJpeg(const QImage& picture, std::optional<int> orientation = std::nullopt)
{
    // The folder goes when the function returns, so the file is read back into memory first.
    const testsupport::TemporaryFolder folder;
    Metadata metadata = cameraMetadata;
    metadata.orientation = orientation;
    return folder.readFile(
        QFileInfo(photofixtures::writeJpeg(folder.filePath(QStringLiteral("camera.jpg")), picture, metadata)).fileName());
}

// Bytes that cannot be read give a null picture of size 0 by 0, so the checks on it fail without a
// crash.
QImage decoded(const QByteArray& bytes)
{
    return PhotoPictureReader::readUpright(bytes, std::nullopt).value_or(QImage());
}

// Compares the middles of the quadrants with a tolerance of 40 per channel, which leaves room for
// lossy coding.
void expectUprightQuadrants(const QImage& picture)
{
    const std::array<QColor, 4> colours = photofixtures::quadrantColours(picture);
    EXPECT_TRUE(near(colours[0], photofixtures::red)) << colours[0].name().toStdString();
    EXPECT_TRUE(near(colours[1], photofixtures::green)) << colours[1].name().toStdString();
    EXPECT_TRUE(near(colours[2], photofixtures::blue)) << colours[2].name().toStdString();
    EXPECT_TRUE(near(colours[3], photofixtures::yellow)) << colours[3].name().toStdString();
}

TEST(PhotoEncoder, ScalesTheLongerSideDownButNeverUp)
{
    // The longer side 4000 goes to 1024 and 3000 follows to 3000 * 1024 / 4000 = 768. A limit of
    // 8000 is above both sides and changes nothing.
    const QByteArray source = cameraJpeg(photofixtures::quadrants(4000, 3000));
    const ConvertedPhoto smaller = PhotoEncoder::convertPhoto(source, PhotoFileFormat::jpeg, 1024);
    EXPECT_EQ(QSize(smaller.width, smaller.height), QSize(1024, 768));
    EXPECT_EQ(decoded(smaller.data).size(), QSize(1024, 768));
    const ConvertedPhoto same = PhotoEncoder::convertPhoto(source, PhotoFileFormat::jpeg, 8000);
    EXPECT_EQ(QSize(same.width, same.height), QSize(4000, 3000));
}

TEST(PhotoEncoder, TurnsARotatedJpegUprightAndWritesItWithoutAnyMetadata)
{
    // Stored sideways: the camera's orientation 6 says turn it a quarter clockwise.
    const QImage stored = photofixtures::quadrants(300, 400).transformed(QTransform().rotate(-90));
    const QByteArray source = cameraJpeg(stored, 6);
    ASSERT_TRUE(photofixtures::hasGps(source));

    for (const PhotoFileFormat format : {PhotoFileFormat::jpeg, PhotoFileFormat::png}) {
        // The stored pixels are 400 by 300, upright 300 by 400. With the longer side at 200 that
        // gives 150 by 200; sides reported before turning would be 200 by 150.
        const ConvertedPhoto copy = PhotoEncoder::convertPhoto(source, format, 200);
        EXPECT_EQ(QSize(copy.width, copy.height), QSize(150, 200));
        expectUprightQuadrants(decoded(copy.data));
        EXPECT_FALSE(photofixtures::hasGps(copy.data));
        // No orientation tag may remain either, so the pixels themselves must have been turned for
        // the quadrants to come out right.
        EXPECT_EQ(photofixtures::metadataCount(copy.data), 0);
    }
}

TEST(PhotoEncoder, ReadsARotatedHeicUprightAndWritesAHeicWithoutMetadata)
{
    const QImage stored = photofixtures::quadrants(300, 400).transformed(QTransform().rotate(-90));
    // The rotation is given to libheif's encoder, while cameraMetadata has no EXIF orientation;
    // the picture is marked as turned in one place.
    const QByteArray source = photofixtures::heicWithExif(stored, cameraMetadata, heif_orientation_rotate_90_cw);
    // Needed before the next check: heicWithExif gives empty bytes when encoding fails, and
    // heicHasMetadata answers true for bytes it cannot read.
    ASSERT_FALSE(source.isEmpty());
    ASSERT_TRUE(photofixtures::heicHasMetadata(source));

    const ConvertedPhoto jpeg = PhotoEncoder::convertPhoto(source, PhotoFileFormat::jpeg, std::nullopt);
    EXPECT_EQ(QSize(jpeg.width, jpeg.height), QSize(300, 400));
    expectUprightQuadrants(decoded(jpeg.data));
    EXPECT_EQ(photofixtures::metadataCount(jpeg.data), 0);

    const ConvertedPhoto heic = PhotoEncoder::convertPhoto(source, PhotoFileFormat::heic, 100);
    EXPECT_EQ(QSize(heic.width, heic.height), QSize(75, 100));
    expectUprightQuadrants(decoded(heic.data));
    // As unreadable bytes count as having metadata, this also demands a HEIC that libheif can
    // open.
    EXPECT_FALSE(photofixtures::heicHasMetadata(heic.data));
}

TEST(PhotoEncoder, RefusesBytesThatAreNoPicture)
{
    try {
        PhotoEncoder::convertPhoto(QByteArray("not a picture at all"), PhotoFileFormat::jpeg, std::nullopt);
        FAIL() << "no failure";
    } catch (const DeviceToolError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("The photo could not be read."));
    }
}

TEST(PhotoEncoder, EncodesJpegAtTheQualityAskedAndPngWithout)
{
    const QImage picture = photofixtures::quadrants(64, 64);
    const std::optional<QByteArray> low = PhotoEncoder::encodeImage(picture, PhotoFileFormat::jpeg, 0.1);
    const std::optional<QByteArray> high = PhotoEncoder::encodeImage(picture, PhotoFileFormat::jpeg, 1.0);
    ASSERT_TRUE(low && high);
    EXPECT_LT(low->size(), high->size());
    const std::optional<QByteArray> png = PhotoEncoder::encodeImage(picture, PhotoFileFormat::png, 0.1);
    ASSERT_TRUE(png);
    // PNG is lossless, so the pixels must match exactly even with a quality of 0.1 passed. The
    // original is brought to the decoded picture's pixel format first, so that a different format
    // alone does not count as a difference.
    EXPECT_EQ(decoded(*png), picture.convertToFormat(decoded(*png).format()));
    // An empty picture gives no value here, whereas convertPhoto throws on unreadable bytes.
    EXPECT_FALSE(PhotoEncoder::encodeImage(QImage(), PhotoFileFormat::jpeg, std::nullopt));
}

} // namespace
