/*
 * Checks the sums behind the round dish of eight flavours: where the plate and bottles stand, when
 * a scroll counts as a turn, and where a drag comes to rest. The functions work on plain sizes and
 * offsets, so no widget is built. Focus is a position on the ring in flavours; it may be negative
 * or pass 8, and wraps to a bottle.
 */
#include "Screens/NoltFlavorPicker/DishGeometry.h"
#include "Screens/NoltFlavorPicker/DishSwipe.h"
#include "Screens/NoltFlavorPicker/NoltFlavorPickerOverlay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace vosk {
namespace {

TEST(DishGeometryTest, ThePlateAndTheRingStandInPerspective)
{
    const QRectF plate = DishGeometry::plateRect(QSizeF(400, 800));
    EXPECT_NEAR(plate.x(), 15.49, 0.01);
    EXPECT_NEAR(plate.y(), 360.21, 0.01);
    EXPECT_NEAR(plate.width(), 369.02, 0.01);
    EXPECT_NEAR(plate.height(), 159.86, 0.01);

    const DishGeometry dish = DishGeometry::of(QSizeF(400, 800));
    for (const double focus : {0.0, 3.0, -1.0, 13.0}) {
        // The mask wraps negative numbers too: -1 gives bottle 7, and 13 gives bottle 5.
        const int front = int(std::lround(focus)) & 7;
        const DishGeometry::Placement placed = dish.placement(front, focus);
        EXPECT_NEAR(placed.scale, 1, 1e-12) << focus;
        EXPECT_NEAR(placed.nearness, 1, 1e-12) << focus;
        EXPECT_NEAR(placed.frame.height(), 168, 1e-9) << "0.21 of the height";
        EXPECT_NEAR(placed.ground.x(), 200, 1e-9);
        EXPECT_NEAR(placed.ground.y(), 400 + 0.374606593415912 * 200, 1e-9);
        const DishGeometry::Placement back = dish.placement((front + 4) & 7, focus);
        EXPECT_NEAR(back.scale, 0.44266148485052054, 1e-12);
        EXPECT_NEAR(back.nearness, 0, 1e-12);
    }
    // Half of the width would be 500, but the radius stops at 215; likewise 0.21 of 1000 would be
    // 210, but a bottle stops at 190.
    EXPECT_EQ(DishGeometry::of(QSizeF(1000, 600)).ringRadius(), 215);
    EXPECT_EQ(DishGeometry::of(QSizeF(400, 1000)).bottleHeight(), 190);
}

TEST(DishSwipeTest, OneSidewaysScrollTurnsTheDishOnceAfterThirtyPoints)
{
    struct Case {
        std::vector<QPointF> moves;
        std::vector<int> turns;
    };
    // The first case turns at its second move, when the sum reaches -40, and the third move adds
    // no further turn. Mostly downward scrolls do not count. Exactly 30 is enough, 29.5 is not.
    for (const Case& c : {Case{{{-20, 0}, {-20, 0}, {-40, 0}}, {1}}, Case{{{40, 50}}, {}}, Case{{{30, 0}}, {-1}},
             Case{{{29, 0}, {0.5, 0}}, {}}}) {
        DishSwipe swipe;
        swipe.begin();
        std::vector<int> turns;
        for (const QPointF move : c.moves) {
            if (const auto turn = swipe.move(move))
                turns.push_back(*turn);
        }
        EXPECT_EQ(turns, c.turns);
    }
}

TEST(NoltFlavorPickerOverlayTest, DragsTurnByAStepWidthAndFlicksGoAtMostTwoFurther)
{
    EXPECT_NEAR(NoltFlavorPickerOverlay::stepWidth(390), 195 * 2 * std::numbers::pi / 8 * 0.7, 1e-9);
    EXPECT_NEAR(NoltFlavorPickerOverlay::stepWidth(390), 107.2, 0.05);
    // The radius is capped at 215 here, where half the width would give 500.
    EXPECT_NEAR(NoltFlavorPickerOverlay::stepWidth(1000), 118.2, 0.05);
    const double step = NoltFlavorPickerOverlay::stepWidth(390);
    EXPECT_EQ(NoltFlavorPickerOverlay::dragTarget(0, -step, 390, 1), 1) << "a drag of one step to the left turns forward";
    // Ten steps would end at 10 and are cut to 2; the next drag would end at 3 - 10 = -7 and is
    // cut to 1.
    EXPECT_EQ(NoltFlavorPickerOverlay::dragTarget(0, -10 * step, 390, 0.4), 2) << "a flick of ten flavours";
    EXPECT_EQ(NoltFlavorPickerOverlay::dragTarget(3, 10 * step, 390, 2.6), 1);
    EXPECT_EQ(NoltFlavorPickerOverlay::dragTarget(0, -0.4 * step, 390, 0.4), 0) << "rests on the nearest flavour";
}

} // namespace
} // namespace vosk
