/*
 * Checks the glass's bending at two levels: as an offset for a single point, and as a whole
 * picture bent by those rules. An offset tells where a point takes its colour from, relative to
 * itself, so a positive x samples from the right and a positive y from below. The picture tests
 * use an image whose colours encode their own coordinates, which lets a bent pixel reveal its
 * source. The outline and the reach then bound what may change and how far a colour may travel.
 */
#include "Screens/NoltBottle/NoltGlassRefraction.h"

#include "Screens/NoltBottle/VoskBottleShape.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>

namespace vosk {
namespace {

// The middle lies at (69, 132.5), which the cases below use as the point without any pull.
const QSizeF bottleSize(138, 265);

struct Bending {
    const char* name;
    QPointF point;
    double strength;
    // The expected signs of the offset: -1, 0 or 1.
    int across;
    int down;
};

int signOf(double value)
{
    // Rounding noise counts as 0. A NaN fails both comparisons and comes out as -1, so it cannot
    // pass for an offset of 0.
    return std::abs(value) < 1e-9 ? 0 : (value > 0 ? 1 : -1);
}

TEST(NoltGlassRefractionTest, PointsSampleFromNearerTheMiddleTheNearerTheyAreToTheGlass)
{
    const double middle = bottleSize.width() / 2;
    const Bending cases[] = {
        {"the middle of the bottle is not bent", QPointF(middle, 132.5), 0.88, 0, 0},
        {"no strength bends nothing", QPointF(20, 230), 0, 0, 0},
        {"a strength that is not a number bends nothing", QPointF(20, 230), std::nan(""), 0, 0},
        {"the left wall shows from its right", QPointF(12, 132.5), 0.88, 1, 0},
        {"the right wall shows from its left", QPointF(126, 132.5), 0.88, -1, 0},
        {"the shoulder shows from below it", QPointF(middle, 40), 0.88, 0, 1},
        {"the foot shows from above it", QPointF(middle, 255), 0.88, 0, -1},
        {"a lower left corner leans both ways", QPointF(20, 240), 0.88, 1, -1},
    };
    for (const Bending& bending : cases) {
        const QPointF offset = NoltGlassRefraction::offset(bending.point, bottleSize, bending.strength);
        EXPECT_EQ(signOf(offset.x()), bending.across) << bending.name << ": " << offset.x();
        EXPECT_EQ(signOf(offset.y()), bending.down) << bending.name << ": " << offset.y();
    }
    // The two points stand 30 from either side, at x = 30 and x = 108. Their pulls across must be
    // opposite and their pulls down equal.
    const QPointF left = NoltGlassRefraction::offset(QPointF(30, 180), bottleSize, 0.5);
    const QPointF right = NoltGlassRefraction::offset(QPointF(bottleSize.width() - 30, 180), bottleSize, 0.5);
    EXPECT_NEAR(left.x(), -right.x(), 1e-9) << "mirrored about the centre line";
    EXPECT_NEAR(left.y(), right.y(), 1e-9);
    // x = 50 lies 20 farther from the wall than x = 30 and must bend less.
    EXPECT_LT(std::abs(NoltGlassRefraction::offset(QPointF(50, 180), bottleSize, 0.5).x()), std::abs(left.x()))
        << "bent more near the wall";
}

TEST(NoltGlassRefractionTest, NoStrengthSamplesBeyondTheGlasssReach)
{
    // The reach is a share of the bottle's size, so it becomes a distance only after multiplying
    // by the width or the height.
    const double reachX = NoltGlassRefraction::reachAcross * bottleSize.width();
    const double reachY = NoltGlassRefraction::reachDown * bottleSize.height();
    double farthestX = 0;
    double farthestY = 0;
    // The strengths run far past any sensible value, and the grid starts 10 outside the bottle, so
    // the limit is tested where an unbounded offset would grow largest.
    for (const double strength : {0.3, 0.97, 2.0, 1e9}) {
        for (double y = -10; y <= bottleSize.height() + 10; y += 2.5) {
            for (double x = -10; x <= bottleSize.width() + 10; x += 2.5) {
                const QPointF offset = NoltGlassRefraction::offset(QPointF(x, y), bottleSize, strength);
                ASSERT_LE(std::abs(offset.x()), reachX) << x << "," << y << " at " << strength;
                ASSERT_LE(std::abs(offset.y()), reachY) << x << "," << y << " at " << strength;
                farthestX = std::max(farthestX, std::abs(offset.x()));
                farthestY = std::max(farthestY, std::abs(offset.y()));
            }
        }
    }
    // An offset that was 0 everywhere would also stay within the reach, so the farthest offsets
    // found must come close to the limit as well.
    EXPECT_GT(farthestX, 0.9 * reachX) << "a strong glass bends nearly as far as it may";
    EXPECT_GT(farthestY, 0.45 * reachY);
    EXPECT_EQ(NoltGlassRefraction::offset(QPointF(12, 132.5), bottleSize, 2.0),
              NoltGlassRefraction::offset(QPointF(12, 132.5), bottleSize, NoltGlassRefraction::strongest))
        << "a strength past the strongest counts as the strongest";
}

// A picture whose every pixel tells where it lies: red and green its
// column and row, blue 255.
QImage coordinatePicture(QSize size)
{
    // Red and green hold 0 to 255, so neither side may exceed 256 or the coordinates would no
    // longer fit. The pixels are opaque, which keeps premultiplied storage from altering them.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(x, y, 255));
    }
    return image;
}

TEST(NoltGlassRefractionTest, TheBendingChangesOnlyPixelsInsideTheOutlineAndTakesThemFromWithinReach)
{
    // The bottle in a picture with room around it, as the welcome scene renders it.
    const QRectF bottle(60, 40, 104, 200);
    const QImage source = coordinatePicture(QSize(224, 250));
    EXPECT_EQ(NoltGlassRefraction::bend(source, bottle, 0, 0.05), source) << "no strength passes the picture unchanged";

    const QImage bent = NoltGlassRefraction::bend(source, bottle, 0.88, 0);
    const QPainterPath outline = VoskBottleShape::path(bottle);
    const double reachX = NoltGlassRefraction::reachAcross * bottle.width();
    const double reachY = NoltGlassRefraction::reachDown * bottle.height();
    int changed = 0;
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x) {
            const QRgb pixel = bent.pixel(x, y);
            // The pixel's own square grown by half a pixel on each side. Pixels near the outline
            // touch it and so escape the strict check for the outside, which leaves room for a
            // soft edge.
            const QRectF around(x - 0.5, y - 0.5, 2, 2);
            if (!outline.intersects(around)) {
                ASSERT_EQ(pixel, source.pixel(x, y)) << x << "," << y << " lies outside the outline";
                continue;
            }
            if (pixel == source.pixel(x, y))
                continue;
            ++changed;
            // A pixel on the edge may blend two colours and then names no single place, so only
            // pixels wholly inside are decoded. Red 70 at column 65, for example, means a source 5
            // columns to the right.
            if (outline.contains(around)) {
                // Wholly inside, a pixel is one taken from elsewhere: its colour says where.
                ASSERT_LE(std::abs(qRed(pixel) - x), reachX + 1) << x << "," << y;
                ASSERT_LE(std::abs(qGreen(pixel) - y), reachY + 1) << x << "," << y;
            }
        }
    }
    // A quarter of the bottle's rectangle is 104 * 200 / 4 = 5200 pixels.
    EXPECT_GT(changed, int(bottle.width() * bottle.height() / 4)) << "the glass bends most of what it covers";
}

TEST(NoltGlassRefractionTest, DispersionPartsRedFromBlueOnlyWhereTheGlassBends)
{
    const QRectF bottle(60, 40, 104, 200);
    const QImage source = coordinatePicture(QSize(224, 250));
    const QImage plain = NoltGlassRefraction::bend(source, bottle, 0.88, 0);
    const QImage parted = NoltGlassRefraction::bend(source, bottle, 0.88, 0.05);
    // Near the left wall red comes from farther in than green; in the middle nothing parts.
    const QPoint wall(int(bottle.left() + 0.1 * bottle.width()), int(bottle.center().y()));
    EXPECT_GT(qRed(parted.pixel(wall)), qRed(plain.pixel(wall)));
    EXPECT_EQ(qGreen(parted.pixel(wall)), qGreen(plain.pixel(wall)));
    const QPoint middle = bottle.center().toPoint();
    EXPECT_EQ(parted.pixel(middle), plain.pixel(middle));
}

} // namespace
} // namespace vosk
