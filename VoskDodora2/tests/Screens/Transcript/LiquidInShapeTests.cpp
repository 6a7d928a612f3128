/*
 * Checks how LiquidInShape fills a shape below a surface line. The first test compares it with a
 * plain clipped and antialiased polygon fill, using the bottle's real outline and moving surface
 * at two pixel ratios. The second uses a square and a level surface, where the alpha of single
 * pixels can be worked out by hand.
 */
#include "Screens/Transcript/LiquidInShape.h"

#include "Screens/Transcript/HotNoltBottle.h"
#include "Support/AlphaDifference.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace vosk {
namespace {

// The area is in points and the image holds area times ratio pixels.
QImage blank(QSize area, qreal ratio)
{
    QImage image(area * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    return image;
}

TEST(LiquidInShapeTest, FillsTheShapeBelowTheSurfaceAsAPolygonCutToTheShapeWould)
{
    const double height = 16;
    const QSizeF canvas(HotNoltBottle::bottleWidth(height), height);
    const QSize area(11, 18);
    const QPainterPath shape = HotNoltBottle::innerOutline(canvas, height);
    // Half-clear ink shows up double painting: a pixel covered twice would come to an alpha of
    // about 192 instead of 128.
    const QColor ink(0, 0, 0, 128);
    for (const qreal ratio : {1.0, 2.0}) {
        // The shape is set once and then drawn at four times, so whatever is kept for the shape
        // has to serve surfaces that change.
        LiquidInShape liquid;
        liquid.setShape(shape);
        for (const double time : {0.0, 0.37, 1.1, 2.9}) {
            QImage drawn = blank(area, ratio);
            {
                QPainter painter(&drawn);
                liquid.draw(painter, area, HotNoltBottle::liquidSurface(canvas, time, 0, height), ink);
            }
            QImage expected = blank(area, ratio);
            {
                QPainter painter(&expected);
                painter.setRenderHint(QPainter::Antialiasing);
                painter.setClipPath(shape);
                painter.fillPath(HotNoltBottle::liquid(canvas, time, 0, height), ink);
            }
            // The ink reaches 128 at most, so a value above 100 means that some pixel is almost
            // fully covered and the comparison has something to compare.
            ASSERT_GT(vosk::tests::largestAlphaDifference(expected, blank(area, ratio)), 100) << "no liquid at " << time;
            // Within a sixteenth of a pixel's coverage anywhere.
            EXPECT_LE(vosk::tests::largestAlphaDifference(drawn, expected), 16) << time << " s at ratio " << ratio;
        }
    }
}

TEST(LiquidInShapeTest, LeavesWhatLiesAboveTheSurfaceOrOutsideTheShapeClear)
{
    QPainterPath square;
    // Covers 2 to 8 both ways, which is pixels 2 to 7.
    square.addRect(2, 2, 6, 6);
    LiquidInShape liquid;
    liquid.setShape(square);
    QImage drawn = blank(QSize(10, 10), 1);
    {
        QPainter painter(&drawn);
        // Level at 5, beyond the ends too.
        liquid.draw(painter, QSize(10, 10), QPolygonF({QPointF(3, 5), QPointF(7, 5)}), Qt::black);
    }
    // Row 4 lies above the surface and row 5 is the first one filled. Columns 2 and 7 lie beyond
    // the ends of the surface line, which runs from 3 to 7, but are filled as the level carries
    // on. The last three points are one pixel outside the square.
    const struct {
        QPoint at;
        int alpha;
    } cases[] = {{{4, 4}, 0}, {{4, 5}, 255}, {{2, 7}, 255}, {{7, 7}, 255}, {{1, 7}, 0}, {{8, 6}, 0}, {{4, 8}, 0}};
    for (const auto& row : cases)
        EXPECT_EQ(qAlpha(drawn.pixel(row.at)), row.alpha) << row.at.x() << "," << row.at.y();
}

} // namespace
} // namespace vosk
