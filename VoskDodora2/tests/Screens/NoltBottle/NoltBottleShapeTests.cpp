/*
 * Probes the bottle's outline through its bounding box and through points that must lie inside or
 * outside it. The points are given as shares of the rectangle, so the same checks hold for any
 * size and place.
 */
#include "Screens/NoltBottle/NoltBottleShape.h"

#include <gtest/gtest.h>

using vosk::NoltBottleShape::path;

// The rectangles differ in proportion and origin, one of them starting left of zero, so neither a
// fixed aspect ratio nor a forgotten offset would pass. Each sample at x is paired with 1 - x:
// 0.15 with 0.85, for example.
TEST(NoltBottleShapeTest, FillsAnyRectangleAndIsMirrorSymmetric)
{
    for (const QRectF rect : {QRectF(0, 0, 188, 347), QRectF(10, 20, 30, 90), QRectF(-5, 3, 200, 40)}) {
        const QPainterPath outline = path(rect);
        const QRectF bounds = outline.boundingRect();
        EXPECT_NEAR(bounds.left(), rect.left(), 1e-9);
        EXPECT_NEAR(bounds.right(), rect.right(), 1e-9);
        EXPECT_NEAR(bounds.top(), rect.top(), 1e-9);
        EXPECT_NEAR(bounds.bottom(), rect.bottom(), 1e-9);
        for (double y : {0.02, 0.1, 0.3, 0.6, 0.95}) {
            for (double x : {0.05, 0.15, 0.3, 0.45}) {
                const QPointF left(rect.left() + x * rect.width(), rect.top() + y * rect.height());
                const QPointF right(rect.left() + (1 - x) * rect.width(), left.y());
                EXPECT_EQ(outline.contains(left), outline.contains(right)) << x << "," << y;
            }
        }
    }
}

TEST(NoltBottleShapeTest, CapCollarShouldersAndSidesStandWhereTheyShould)
{
    // A square of 1000 turns shares straight into coordinates: 0.86 across is 860.
    const QRectF rect(0, 0, 1000, 1000);
    const QPainterPath outline = path(rect);
    const auto inside = [&](double x, double y) { return outline.contains(QPointF(x * 1000, y * 1000)); };
    // The cap reaches to 0.878, the collar only to 0.805.
    EXPECT_TRUE(inside(0.86, 0.06));
    EXPECT_FALSE(inside(0.85, 0.14));
    EXPECT_TRUE(inside(0.79, 0.14));
    // Full width from the shoulders down to the rounded foot.
    EXPECT_TRUE(inside(0.99, 0.5));
    EXPECT_TRUE(inside(0.01, 0.8));
    EXPECT_FALSE(inside(0.01, 0.99));
    // At a fifth of the height the shoulders have not yet spread to 0.95.
    EXPECT_FALSE(inside(0.95, 0.2));
}

TEST(NoltBottleShapeTest, TheInsetOutlineKeepsItsDistanceFromEveryEdge)
{
    const QRectF rect(10, 20, 188, 347);
    // The rectangle spans 10 to 198 and 20 to 367, so an inset of 5 leaves 15 to 193 and 25 to
    // 362.
    const QRectF bounds = vosk::NoltBottleShape::insetPath(rect, 5).boundingRect();
    EXPECT_NEAR(bounds.left(), 15, 1e-9);
    EXPECT_NEAR(bounds.right(), 193, 1e-9);
    EXPECT_NEAR(bounds.top(), 25, 1e-9);
    EXPECT_NEAR(bounds.bottom(), 362, 1e-9);
}
