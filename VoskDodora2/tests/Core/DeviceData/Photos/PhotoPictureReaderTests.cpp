#include "Core/DeviceData/Photos/PhotoPictureReader.h"

#include "PhotoFixtures.h"

#include <gtest/gtest.h>

using namespace vosk;

namespace {

// A thumbnail that is not the primary scaled down, so that the reader's
// answer shows which of the two it decoded.
QImage solidBlue(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(photofixtures::blue);
    return picture;
}

struct ThumbnailCase {
    const char* name;
    heif_orientation orientation;
    // The thumbnail is drawn from a picture of this size, into a square of thumbnailSide.
    QSize thumbnailSource;
    int thumbnailSide;
    std::optional<int> longestSide;
    QSize expectedSize;
    bool fromThumbnail;
};

} // namespace

// A camera's HEIC keeps a small thumbnail beside its picture; a small picture
// is read from it when it is large enough and of the picture's shape, and
// from the whole picture otherwise, always at the size the whole would give.
TEST(PhotoPictureReader, ReadsASmallHeicFromItsThumbnailWhenOneFits)
{
    const QSize landscape(400, 300);
    const std::vector<ThumbnailCase> cases {
        {"thumbnail larger than asked", heif_orientation_normal, landscape, 100, 80, QSize(80, 60), true},
        {"thumbnail exactly as large", heif_orientation_normal, landscape, 100, 100, QSize(100, 75), true},
        {"thumbnail too small", heif_orientation_normal, landscape, 100, 200, QSize(200, 150), false},
        {"thumbnail too small, the picture averaged down", heif_orientation_normal, landscape, 40, 80, QSize(80, 60), false},
        {"rotated, the picture averaged down", heif_orientation_rotate_90_cw, landscape, 40, 80, QSize(60, 80), false},
        {"whole picture asked", heif_orientation_normal, landscape, 100, std::nullopt, QSize(400, 300), false},
        {"thumbnail of another shape", heif_orientation_normal, QSize(300, 400), 100, 80, QSize(80, 60), false},
        {"both rotated", heif_orientation_rotate_90_cw, landscape, 100, 80, QSize(60, 80), true},
    };
    for (const ThumbnailCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const QSize source = testCase.thumbnailSource;
        const QByteArray heic = photofixtures::heicWithThumbnail(
            photofixtures::quadrants(landscape.width(), landscape.height()), solidBlue(source.width(), source.height()),
            testCase.thumbnailSide, testCase.orientation);
        ASSERT_FALSE(heic.isEmpty());

        const std::optional<QImage> picture = PhotoPictureReader::readUpright(heic, testCase.longestSide);
        ASSERT_TRUE(picture.has_value());
        EXPECT_EQ(picture->size(), testCase.expectedSize);
        const std::array<QColor, 4> colours = photofixtures::quadrantColours(*picture);
        if (testCase.fromThumbnail) {
            for (const QColor& colour : colours)
                EXPECT_TRUE(photofixtures::near(colour, photofixtures::blue)) << colour.name().toStdString();
        } else if (testCase.orientation == heif_orientation_normal) {
            EXPECT_TRUE(photofixtures::near(colours[0], photofixtures::red)) << colours[0].name().toStdString();
            EXPECT_TRUE(photofixtures::near(colours[3], photofixtures::yellow)) << colours[3].name().toStdString();
        }
    }
}
