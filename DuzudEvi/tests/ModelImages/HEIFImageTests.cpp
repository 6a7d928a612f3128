/*
 * Makes HEIC pictures in memory and checks what HEIFImage and ModelImage turn them into. The
 * pictures have one colour per quadrant, so sampling four points shows whether orientation,
 * scaling and colour conversion came out right. Other tests alter the sizes stated in the file,
 * lower the byte limit or damage the bytes, and expect an empty result. The fixture starts libheif
 * for each test and skips where no HEVC encoder exists.
 */
#include "CapturingLogger.h"
#include "ModelImages/HEIFImage.h"
#include "ModelImages/HEIFObjects.h"
#include "ModelImages/HEIFTesting.h"
#include "ModelImages/ModelImage.h"

#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QtEndian>

#include <array>
#include <cstring>

#include <gtest/gtest.h>

using namespace duzudevi;
using heiftesting::heic;

namespace {

// Any two of the four colours differ by at least 160 in some channel, far more than the tolerance
// of 8, so a swapped quadrant cannot pass.
const QColor red(220, 30, 30);
const QColor green(30, 200, 40);
const QColor blue(30, 40, 210);
const QColor yellow(240, 220, 30);

// Colours read back at the middle of each quadrant, in reading order.
using Quadrants = std::array<QColor, 4>;
// The order before any orientation is applied; the expected orders in the tests are rearrangements
// of it.
const Quadrants stored{red, green, blue, yellow};

// One colour per quadrant, so that a turned picture shows it.
QImage quadrantPicture(int width, int height, QImage::Format format = QImage::Format_RGB888)
{
    QImage picture(width, height, format);
    QPainter painter(&picture);
    const int halfWidth = width / 2;
    const int halfHeight = height / 2;
    painter.fillRect(0, 0, halfWidth, halfHeight, stored[0]);
    painter.fillRect(halfWidth, 0, width - halfWidth, halfHeight, stored[1]);
    // The right and bottom quadrants take what is left after halving, so odd sizes are covered
    // without a gap.
    painter.fillRect(0, halfHeight, halfWidth, height - halfHeight, stored[2]);
    painter.fillRect(halfWidth, halfHeight, width - halfWidth, height - halfHeight, stored[3]);
    return picture;
}

QImage decodedResult(const ModelImage::Prepared& prepared)
{
    QImage image;
    EXPECT_TRUE(image.loadFromData(prepared.data));
    // Compares the reported size with that of the encoded picture, so the two cannot disagree
    // unnoticed.
    EXPECT_EQ(image.size(), QSize(prepared.width, prepared.height));
    return image;
}

QPoint quadrantMiddle(QSize size, int quadrant)
{
    // The remainder by 2 picks the column and the quotient the row; the middles lie at one and
    // three quarters of each side. For 64 × 48, quadrant 3 gives x = 3 * 64 / 4 = 48 and y = 3 *
    // 48 / 4 = 36.
    return QPoint((quadrant % 2 * 2 + 1) * size.width() / 4, (quadrant / 2 * 2 + 1) * size.height() / 4);
}

// The colour conversion and scaling move a channel by a few steps.
void expectQuadrants(const QImage& image, const Quadrants& expected)
{
    constexpr int tolerance = 8;
    for (int quadrant = 0; quadrant < 4; ++quadrant) {
        const QColor actual = image.pixelColor(quadrantMiddle(image.size(), quadrant));
        SCOPED_TRACE(::testing::Message() << "quadrant " << quadrant << " is " << actual.name().toStdString());
        EXPECT_NEAR(actual.red(), expected[quadrant].red(), tolerance);
        EXPECT_NEAR(actual.green(), expected[quadrant].green(), tolerance);
        EXPECT_NEAR(actual.blue(), expected[quadrant].blue(), tolerance);
    }
}

// The file as it stands, each of its pictures (the tiles and the whole they
// make) claiming a size of width × height.
QByteArray withImageSize(QByteArray heicBytes, quint32 width, quint32 height)
{
    // "ispe", then version and flags, then the two sizes.
    for (qsizetype box = heicBytes.indexOf("ispe"); box >= 0; box = heicBytes.indexOf("ispe", box + 1)) {
        // The offsets count from the box's type: 4 bytes of type and 4 of version and flags put
        // the width at 8, and its 4 bytes put the height at 12. The array came by value, so the
        // caller's picture stays as it was.
        qToBigEndian(width, heicBytes.data() + box + 8);
        qToBigEndian(height, heicBytes.data() + box + 12);
    }
    return heicBytes;
}

// The file as it stands, its grid (libheif writes the picture as a grid of
// one tile) claiming a canvas of width × height.
QByteArray withGridCanvas(QByteArray heicBytes, quint16 width, quint16 height)
{
    // "idat", then version, flags (16-bit sizes), rows and columns less one, the two sizes.
    const qsizetype box = heicBytes.indexOf("idat");
    EXPECT_GE(box, 0) << "the file holds no grid";
    // Type takes 4 bytes, and version, flags, rows and columns one each, so the width starts at 8.
    // The sizes are 16-bit here, which puts the height at 10.
    qToBigEndian(width, heicBytes.data() + box + 8);
    qToBigEndian(height, heicBytes.data() + box + 10);
    return heicBytes;
}

class HEIFPicture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Has to come before the encoder query, so that libheif's plugins are registered. TearDown
        // makes the matching heif_deinit call, also after a skip.
        ASSERT_EQ(heif_init(nullptr).code, heif_error_Ok);
        if (!heif_have_encoder_for_format(heif_compression_HEVC))
            GTEST_SKIP() << "libheif has no HEVC encoder here, so no HEIC picture can be made";
    }
    void TearDown() override { heif_deinit(); }
};

} // namespace

TEST_F(HEIFPicture, IsPreparedUprightWithItsColoursInPlace)
{
    struct Case {
        heif_orientation orientation;
        QSize displayedSize;
        Quadrants displayed;
    };
    // Turned clockwise by 90 degrees, the stored bottom left comes to the top left, so reading
    // order becomes blue, red, yellow, green, and 64 × 48 becomes 48 × 64.
    const std::array cases{
        Case{heif_orientation_normal, {64, 48}, stored},
        Case{heif_orientation_rotate_90_cw, {48, 64}, {blue, red, yellow, green}},
        Case{heif_orientation_rotate_180, {64, 48}, {yellow, blue, green, red}},
        Case{heif_orientation_rotate_270_cw, {48, 64}, {green, yellow, red, blue}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(::testing::Message() << "orientation " << int(test.orientation));
        const QByteArray bytes = heic(quadrantPicture(64, 48), test.orientation);
        ASSERT_TRUE(HEIFImage::recognises(bytes));

        const std::optional<ModelImage::Prepared> prepared = ModelImage::prepare(bytes);

        ASSERT_TRUE(prepared);
        EXPECT_EQ(prepared->mediaType, "image/png");
        EXPECT_EQ(QSize(prepared->width, prepared->height), test.displayedSize);
        // The original size is also given as displayed, not as stored: a turned picture reports 48
        // × 64.
        EXPECT_EQ(QSize(prepared->originalWidth, prepared->originalHeight), test.displayedSize);
        expectQuadrants(decodedResult(*prepared), test.displayed);
    }
}

// Averaged from libheif's planes, upright as decode gives it, its sides
// divided by the reduction.
TEST_F(HEIFPicture, IsDecodedReducedUprightWithItsColoursInPlace)
{
    struct Case {
        heif_orientation orientation;
        int reduction;
        QSize reducedSize;
        Quadrants displayed;
    };
    // Sides are rounded down: 150 / 4 gives 37. In the turned case the stored 200 × 150 becomes
    // 150 × 200, and dividing by 3 gives 50 × 66.
    const std::array cases{
        Case{heif_orientation_normal, 4, {50, 37}, stored},
        Case{heif_orientation_rotate_90_cw, 3, {50, 66}, {blue, red, yellow, green}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(::testing::Message() << "orientation " << int(test.orientation));
        const QByteArray bytes = heic(quadrantPicture(200, 150), test.orientation);

        const std::optional<QImage> reduced = HEIFImage::decodeReduced(bytes, test.reduction, 200 * 150 * 4);

        ASSERT_TRUE(reduced);
        EXPECT_EQ(reduced->size(), test.reducedSize);
        expectQuadrants(*reduced, test.displayed);
    }
}

TEST_F(HEIFPicture, IsNotDecodedReducedWithTransparencyByTooLittleOrPastTheLimit)
{
    const QByteArray bytes = heic(quadrantPicture(64, 48));
    // The bytes of the whole picture, not of the reduced one. A reduction by 2 passes at exactly
    // this limit and fails one byte below it, although its result has only a quarter of the
    // pixels.
    const qint64 pictureBytes = 64 * 48 * HEIFImage::bytesPerDecodedPixel;
    EXPECT_TRUE(HEIFImage::decodeReduced(bytes, 2, pictureBytes));
    // A reduction by 1 would reduce nothing and is refused even within the limit.
    EXPECT_FALSE(HEIFImage::decodeReduced(bytes, 1, pictureBytes));
    EXPECT_FALSE(HEIFImage::decodeReduced(bytes, 2, pictureBytes - 1));
    // Each pixel painted here is opaque, so it is the alpha channel itself that leads to the
    // refusal.
    EXPECT_FALSE(HEIFImage::decodeReduced(heic(quadrantPicture(64, 48, QImage::Format_RGBA8888)), 2, pictureBytes))
        << "only decode keeps an alpha channel";
}

TEST_F(HEIFPicture, KeepsItsTransparencyAsPNG)
{
    QImage translucent = quadrantPicture(64, 48, QImage::Format_RGBA8888);
    // The same area as quadrant 3 of a 64 × 48 picture. QRect's bottom() and right() are the last
    // row and column inside, 47 and 63, hence the <= in the loops.
    const QRect bottomRight(32, 24, 32, 24);
    for (int y = bottomRight.top(); y <= bottomRight.bottom(); ++y) {
        for (int x = bottomRight.left(); x <= bottomRight.right(); ++x)
            translucent.setPixelColor(x, y, QColor(0, 0, 0, 0));
    }

    const std::optional<ModelImage::Prepared> prepared = ModelImage::prepare(heic(translucent));

    ASSERT_TRUE(prepared);
    EXPECT_EQ(prepared->mediaType, "image/png");
    const QImage result = decodedResult(*prepared);
    ASSERT_TRUE(result.hasAlphaChannel());
    // One opaque and one clear quadrant together show that alpha was carried over per pixel, not
    // set to one value for the whole picture.
    EXPECT_EQ(result.pixelColor(quadrantMiddle(result.size(), 0)).alpha(), 255);
    EXPECT_EQ(result.pixelColor(quadrantMiddle(result.size(), 3)).alpha(), 0);
}

TEST_F(HEIFPicture, ALargePictureIsScaledToThePixelBudget)
{
    const std::optional<ModelImage::Prepared> prepared = ModelImage::prepare(heic(quadrantPicture(2000, 1000)));

    ASSERT_TRUE(prepared);
    EXPECT_EQ(prepared->mediaType, "image/png");
    EXPECT_EQ(prepared->width, 1516);
    // Half of 1516 is 758; one pixel either way is allowed for rounding.
    EXPECT_NEAR(prepared->height, 758, 1);
    EXPECT_EQ(QSize(prepared->originalWidth, prepared->originalHeight), QSize(2000, 1000));
    expectQuadrants(decodedResult(*prepared), stored);
}

TEST_F(HEIFPicture, SizesBeyondTheDecodeLimitsAreRefused)
{
    const QByteArray bytes = heic(quadrantPicture(64, 48));
    const qint64 pictureBytes = 64 * 48 * HEIFImage::bytesPerDecodedPixel;

    EXPECT_TRUE(HEIFImage::decode(bytes, pictureBytes));
    // The limit is inclusive: exactly the picture's bytes are accepted, one byte less is not.
    EXPECT_FALSE(HEIFImage::decode(bytes, pictureBytes - 1));
    // 30,000 pixels square is within libheif's own limits, not within ours.
    EXPECT_EQ(ModelImage::prepare(withImageSize(bytes, 30'000, 30'000)), std::nullopt);
    // A canvas larger than the picture claims is never allocated.
    EXPECT_EQ(ModelImage::prepare(withGridCanvas(bytes, 4'000, 4'000)), std::nullopt);
}

TEST_F(HEIFPicture, DamagedBytesGiveNothingAndAreReported)
{
    const QByteArray valid = heic(quadrantPicture(64, 48));
    // The length is passed because the literal contains zero bytes, at which a plain C string
    // would end. It is split after \x18 because the f of "ftyp" is a hex digit and would be read
    // into the escape. The first four bytes state the box's own length, 0x18 = 24.
    const QByteArray fileTypeBox("\x00\x00\x00\x18"
                                 "ftypheic\x00\x00\x00\x00mif1heic",
                                 24);
    QByteArray noise(4096, '\0');
    // The fixed seed gives the same noise on each run. fillRange counts 32-bit values, so 4096
    // bytes are 1024 of them.
    QRandomGenerator(11).fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);

    const std::array<std::pair<const char*, QByteArray>, 4> cases{{
        {"cut after its file-type box", valid.left(40)},
        {"cut in half", valid.left(valid.size() / 2)},
        {"a file-type box alone", fileTypeBox},
        {"a file-type box and noise", fileTypeBox + noise},
    }};
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        // A logger for each case, so an entry from an earlier one cannot satisfy the check below.
        testsupport::ScopedCapturingLogger logger;
        // The damaged bytes must still be taken for HEIF; otherwise prepare could give nothing
        // without the decoder ever being tried.
        ASSERT_TRUE(HEIFImage::recognises(bytes));

        EXPECT_EQ(ModelImage::prepare(bytes), std::nullopt);
        EXPECT_FALSE(logger->eventsWithAction("decode_heif_image").isEmpty());
    }
}
