/*
 * Feeds ModelImage::prepare() pictures encoded in memory and checks the media type, the size, the
 * original size and the byte limit of what comes back. Smooth gradients stand for pictures that
 * compress well, and noise forces the PNG over the limit. Sideways pictures are made by splicing
 * EXIF data into a finished JPEG, and decoded() reads a result back to compare its real size with
 * the reported one.
 */
#include "ModelImages/ModelImage.h"
#include "ModelImages/TestPictures.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace duzudevi;
using testpictures::encoded;
using testpictures::gradient;

namespace {

// 16 bits per channel of noise: the PNG encoding stays near its raw size.
QImage noise(int width, int height, QImage::Format format)
{
    // The format must have 64 bits per pixel, since each pixel is written as one quint64; a
    // smaller format would be written past the end of its lines. The fixed seed gives the same
    // noise on each run.
    QImage image(width, height, format);
    QRandomGenerator random(7);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<quint64*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = random.generate64();
    }
    return image;
}

// A JPEG whose EXIF data says how to turn it upright.
QByteArray withExifOrientation(const QByteArray& jpeg, quint16 orientation)
{
    // The lengths are passed explicitly because the literals contain zero bytes, at which a plain
    // C string would end. The SHORT value sits at the front of a four-byte field, so orientation 6
    // is written as 00 06 00 00.
    const QByteArray tiff = QByteArray("MM\x00\x2a\x00\x00\x00\x08", 8)      // big-endian header, IFD at 8
        + QByteArray("\x00\x01", 2)                                           // one entry
        + QByteArray("\x01\x12\x00\x03\x00\x00\x00\x01", 8)                   // Orientation, SHORT, count 1
        + QByteArray(1, char(orientation >> 8)) + QByteArray(1, char(orientation & 0xff)) + QByteArray(2, '\0')
        + QByteArray(4, '\0');                                                // no next IFD
    const QByteArray payload = QByteArray("Exif\x00\x00", 6) + tiff;
    // The segment length counts its own two bytes but not the marker: 6 bytes of Exif prefix and
    // 26 of TIFF make 32, so 34 is written, as 00 22.
    const int length = int(payload.size()) + 2;
    const QByteArray segment =
        QByteArray("\xff\xe1", 2) + QByteArray(1, char(length >> 8)) + QByteArray(1, char(length & 0xff)) + payload;
    // The segment goes right behind the two-byte start-of-image marker, ahead of the segments the
    // JPEG already has.
    return jpeg.left(2) + segment + jpeg.mid(2);
}

// Both checks are EXPECTs, so a mismatch fails the test but the image still comes back for further
// checks.
QImage decoded(const ModelImage::Prepared& prepared)
{
    QImage image;
    EXPECT_TRUE(image.loadFromData(prepared.data));
    EXPECT_EQ(image.size(), QSize(prepared.width, prepared.height));
    return image;
}

} // namespace

TEST(ModelImage, APhotographIsScaledToThePixelBudgetAndStaysJPEG)
{
    // At 4:3 a width of 1238 gives a height of 928.5, which may round either way, hence the
    // tolerance of one pixel below.
    const std::optional<ModelImage::Prepared> prepared = ModelImage::prepare(encoded(gradient(4032, 3024), "jpeg"));

    ASSERT_TRUE(prepared);
    EXPECT_EQ(prepared->mediaType, "image/jpeg");
    EXPECT_EQ(prepared->width, 1238);
    EXPECT_NEAR(prepared->height, 929, 1);
    EXPECT_EQ(prepared->originalWidth, 4032);
    EXPECT_EQ(prepared->originalHeight, 3024);
    // The bytes themselves must begin as a JPEG does; the media type alone would not prove it.
    EXPECT_TRUE(prepared->data.startsWith("\xff\xd8"));
    decoded(*prepared);
}

TEST(ModelImage, AnOpaqueScreenshotKeepsItsSizeAsPNGOrBecomesJPEGWhenPNGIsTooLarge)
{
    // 800,000 pixels are fewer than the roughly 1.15 million that the photograph above is scaled
    // to, so nothing is scaled here.
    const std::optional<ModelImage::Prepared> small = ModelImage::prepare(encoded(gradient(1000, 800), "png"));
    ASSERT_TRUE(small);
    EXPECT_EQ(small->mediaType, "image/png");
    EXPECT_EQ(QSize(small->width, small->height), QSize(1000, 800));
    EXPECT_EQ(QSize(small->originalWidth, small->originalHeight), QSize(1000, 800));

    // RGBX64 has no alpha channel, so JPEG is open to this picture. Noise at 8 bytes a pixel is
    // 6.4 million bytes raw, and PNG can hardly shrink it.
    const QByteArray largePNG = encoded(noise(1000, 800, QImage::Format_RGBX64), "png");
    // Guards the premise: if the limit were raised above this PNG, the rest would no longer test
    // the change to JPEG.
    ASSERT_GT(largePNG.size(), ModelImage::maxEncodedBytes);
    const std::optional<ModelImage::Prepared> large = ModelImage::prepare(largePNG);
    ASSERT_TRUE(large);
    EXPECT_EQ(large->mediaType, "image/jpeg");
    EXPECT_EQ(QSize(large->width, large->height), QSize(1000, 800));
    EXPECT_LE(large->data.size(), ModelImage::maxEncodedBytes);
}

TEST(ModelImage, TransparencyIsNeverFlattenedIntoJPEG)
{
    QImage translucent = gradient(600, 400, QImage::Format_ARGB32);
    // The gradient is opaque, so this single pixel is what makes the picture translucent.
    translucent.setPixelColor(0, 0, QColor(255, 0, 0, 40));
    const std::optional<ModelImage::Prepared> fits = ModelImage::prepare(encoded(translucent, "png"));
    ASSERT_TRUE(fits);
    EXPECT_EQ(fits->mediaType, "image/png");
    EXPECT_TRUE(decoded(*fits).hasAlphaChannel());

    // 768 pixels fit every step unscaled, and their PNG is too large at every one.
    const QByteArray tooLarge = encoded(noise(768, 768, QImage::Format_RGBA64), "png");
    // With the PNG too large and JPEG ruled out by the alpha channel, the answer is no picture at
    // all.
    ASSERT_GT(tooLarge.size(), ModelImage::maxEncodedBytes);
    EXPECT_EQ(ModelImage::prepare(tooLarge), std::nullopt);
}

TEST(ModelImage, AnImageStoredSidewaysIsReportedAndEncodedUpright)
{
    // Orientation 6 asks for a quarter turn clockwise: stored as 2000 by 1000, shown as 1000 by
    // 2000.
    const QByteArray sideways = withExifOrientation(encoded(gradient(2000, 1000), "jpeg"), 6);
    QBuffer buffer;
    buffer.setData(sideways);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Confirms that Qt understands the spliced EXIF data. The reader reports the stored size and
    // the turn separately, so the upright size has to be worked out from both.
    ASSERT_EQ(reader.size(), QSize(2000, 1000));
    ASSERT_TRUE(reader.transformation().testFlag(QImageIOHandler::TransformationRotate90));

    const std::optional<ModelImage::Prepared> prepared = ModelImage::prepare(sideways);

    ASSERT_TRUE(prepared);
    EXPECT_EQ(QSize(prepared->originalWidth, prepared->originalHeight), QSize(1000, 2000));
    // The pixel budget allows a long side of 1516; the picture comes out upright.
    EXPECT_EQ(prepared->height, 1516);
    // Half of 1516, with a pixel of room for rounding.
    EXPECT_NEAR(prepared->width, 758, 1);

    // Orientation 3 is a half turn, so width and height do not change places.
    const std::optional<ModelImage::Prepared> upsideDown =
        ModelImage::prepare(withExifOrientation(encoded(gradient(300, 200), "jpeg"), 3));
    ASSERT_TRUE(upsideDown);
    EXPECT_EQ(QSize(upsideDown->originalWidth, upsideDown->originalHeight), QSize(300, 200));
    EXPECT_EQ(QSize(upsideDown->width, upsideDown->height), QSize(300, 200));
}

TEST(ModelImage, AThinStripIsCappedOnItsLongSideAndKeepsOnePixelAcross)
{
    // 10,000 pixels are far below the pixel budget, so the cap on the long side decides. Scaling
    // by 1568 / 10,000 would leave 0.16 pixels of width, which has to become 1 and not 0.
    const std::optional<ModelImage::Prepared> prepared = ModelImage::prepare(encoded(gradient(1, 10'000), "png"));

    ASSERT_TRUE(prepared);
    EXPECT_EQ(QSize(prepared->width, prepared->height), QSize(1, 1568));
    EXPECT_EQ(QSize(prepared->originalWidth, prepared->originalHeight), QSize(1, 10'000));
}

TEST(ModelImage, BytesThatAreNoImageGiveNothing)
{
    // A valid PNG, needed only for its first eight bytes.
    const QByteArray png = encoded(gradient(40, 30), "png");
    EXPECT_EQ(ModelImage::prepare(QByteArray()), std::nullopt);
    EXPECT_EQ(ModelImage::prepare("This is plain text, not a picture."), std::nullopt);
    // The signature alone, without the header that gives the size.
    EXPECT_EQ(ModelImage::prepare(png.left(8)), std::nullopt);
}
