#include "Core/DeviceData/Photos/PhotoGridLayout.h"
#include "Core/DeviceData/Photos/PhotoGridPicture.h"
#include "PhotoFixtures.h"

#include <QBuffer>
#include <QImageReader>

#include <gtest/gtest.h>

using namespace vosk;
using photofixtures::near;

namespace {

struct LayoutCase {
    int photos;
    int columns;
    int rows;
    int side;
    int width;
    int height;
};

class PhotoGridLayoutTest : public ::testing::TestWithParam<LayoutCase> { };

TEST_P(PhotoGridLayoutTest, GivesTheColumnsRowsAndSideForTheCount)
{
    const LayoutCase& row = GetParam();
    const PhotoGridLayout layout = PhotoGridLayout::forCount(row.photos);
    EXPECT_EQ(layout, (PhotoGridLayout {row.columns, row.rows, row.side}));
    EXPECT_EQ(layout.pictureWidth(), row.width);
    EXPECT_EQ(layout.pictureHeight(), row.height);
}

INSTANTIATE_TEST_SUITE_P(Counts, PhotoGridLayoutTest,
                         ::testing::Values(LayoutCase {0, 1, 1, 1072, 1072, 1072}, LayoutCase {1, 1, 1, 1072, 1072, 1072},
                                         LayoutCase {2, 2, 1, 534, 1072, 534}, LayoutCase {5, 3, 2, 354, 1070, 712},
                                         LayoutCase {10, 4, 3, 265, 1072, 803}, LayoutCase {25, 5, 5, 211, 1071, 1071},
                                         LayoutCase {30, 5, 5, 211, 1071, 1071}));

const QColor cellGrey(31, 31, 31);

QImage decodedJpeg(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    return reader.read();
}

// Whether any pixel of the area is close to white: the badge's digits.
bool hasWhite(const QImage& picture, const QRect& area)
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (near(picture.pixelColor(x, y), Qt::white, 60))
                return true;
        }
    }
    return false;
}

TEST(PhotoGridPicture, PlacesEachPictureCentredInItsNumberedCellAndLeavesAMissingOneEmpty)
{
    const PhotoGridLayout layout = PhotoGridLayout::forCount(5);
    // Wide: it fills the cell's width and is centred top to bottom.
    QImage wide(400, 100, QImage::Format_RGB32);
    wide.fill(photofixtures::blue);
    const std::vector<std::optional<QImage>> pictures = {
        photofixtures::quadrants(200, 200),
        wide,
        std::nullopt,
        photofixtures::quadrants(30, 30),
        photofixtures::quadrants(100, 400),
    };
    const QImage grid = PhotoGridPicture::render(pictures, 7, layout);
    ASSERT_EQ(grid.size(), QSize(1070, 712));

    const int step = layout.side + PhotoGridLayout::gap;
    // The gap between cells stays black.
    EXPECT_TRUE(near(grid.pixelColor(layout.side + 1, 200), Qt::black, 8));
    // The first cell's picture is enlarged to the whole cell, upright.
    EXPECT_TRUE(near(grid.pixelColor(layout.side - 20, 20 + 60), photofixtures::green));
    EXPECT_TRUE(near(grid.pixelColor(layout.side - 20, layout.side - 20), photofixtures::yellow));
    // The wide picture: 354 x 88.5, centred; above and below it the cell's grey.
    EXPECT_TRUE(near(grid.pixelColor(step + layout.side / 2, layout.side / 2), photofixtures::blue));
    EXPECT_TRUE(near(grid.pixelColor(step + layout.side / 2, layout.side - 10), cellGrey, 8));
    // The missing picture leaves its cell grey, with its number.
    EXPECT_TRUE(near(grid.pixelColor(2 * step + layout.side / 2, layout.side / 2), cellGrey, 8));
    EXPECT_TRUE(hasWhite(grid, QRect(2 * step + 6, 6, 40, 32)));
    // The small picture is enlarged to the cell.
    EXPECT_TRUE(near(grid.pixelColor(layout.side - 20, step + layout.side - 20), photofixtures::yellow));
    // The tall one is centred left to right: grey at the cell's sides.
    EXPECT_TRUE(near(grid.pixelColor(step + 10, step + layout.side / 2), cellGrey, 8));
    EXPECT_TRUE(near(grid.pixelColor(step + layout.side / 2 - 20, step + layout.side - 20), photofixtures::blue));
    // The sixth cell has no entry: black, no badge.
    EXPECT_TRUE(near(grid.pixelColor(2 * step + layout.side / 2, step + layout.side / 2), Qt::black, 8));
    EXPECT_FALSE(hasWhite(grid, QRect(2 * step + 6, step + 6, 40, 32)));
}

TEST(PhotoGridPicture, DrawsTheBadgeDarkBehindWhiteDigitsAtTheCellsTopLeft)
{
    const PhotoGridLayout layout = PhotoGridLayout::forCount(1);
    QImage white(100, 100, QImage::Format_RGB32);
    white.fill(Qt::white);
    const QImage grid = PhotoGridPicture::render({white}, 12, layout);
    // Six pixels in, the badge's 75 % black over white.
    const QColor badge = grid.pixelColor(8, 20);
    EXPECT_TRUE(near(badge, QColor(64, 64, 64), 12)) << badge.name().toStdString();
    EXPECT_TRUE(hasWhite(grid, QRect(13, 9, 30, 26)));
    // Outside it the picture.
    EXPECT_TRUE(near(grid.pixelColor(3, 3), Qt::white, 8));
    EXPECT_TRUE(near(grid.pixelColor(120, 120), Qt::white, 8));
}

TEST(PhotoGridPicture, EncodesTheGridAsAJpegOfTheLayoutsSize)
{
    const PhotoGridLayout layout = PhotoGridLayout::forCount(10);
    const QByteArray bytes = PhotoGridPicture::draw({photofixtures::quadrants(50, 50)}, 1, layout);
    const QImage decoded = decodedJpeg(bytes);
    EXPECT_EQ(decoded.size(), QSize(1072, 803));
}

} // namespace
